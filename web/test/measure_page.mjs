// Measures the page as a player meets it, in headless Chromium on 127.0.0.1: the bytes a load
// transfers and the time from opening the page to its first frame, cold (a new profile, nothing
// kept) and warm (the page opened again in the same browser), and the share of the page's main
// thread that the language prompt takes while it waits. Prints min/median/max.
//
//   node measure_page.mjs --site DIR [--runs N] [--idle SECONDS] [--serve MODULE] [--chromium PATH]
//
// --serve names the server module (web/serve.mjs by default), to measure another one's answers.
// It also says where the time to the first frame goes, as medians since the page opened: the
// page's and the files' arrival, the moment the runtime is up and main starts, the first frame.
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

import {chromiumPath, launchArgs, option} from './chromium.mjs';

const site = resolve(option('--site', 'build-web'));
const runs = Number(option('--runs', '5'));
const idleSeconds = Number(option('--idle', '10'));
const serveModule = resolve(option('--serve', new URL('../serve.mjs', import.meta.url).pathname));
const chromium = chromiumPath();
const {serve} = await import(pathToFileURL(serveModule).href);


// Opens the page in a new tab; the bytes it transferred and its first frame's time.
async function load(browser, url) {
  const page = await browser.newPage();
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  // The page's count of frames shown, watched: the moment it first goes up, since the page opened.
  await page.evaluateOnNewDocument(() => {
    // The moment main starts: the runtime's onRuntimeInitialized, hooked into the page's Module.
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (value) => {
        if (value && typeof value === 'object' && value !== module) {
          const then = value.onRuntimeInitialized;
          value.onRuntimeInitialized = () => {
            window.qmMainStartMs = performance.now();
            if (then) then();
          };
        }
        module = value;
      },
    });
    let api;
    Object.defineProperty(window, 'quillmarch', {
      configurable: true,
      get: () => api,
      set: (value) => {
        api = value;
        if (!api || typeof api !== 'object') return;
        let frames = api.frames || 0;
        Object.defineProperty(api, 'frames', {
          configurable: true,
          get: () => frames,
          set: (n) => {
            if (n > 0 && !frames) api.firstFrameMs = performance.now();
            frames = n;
          },
        });
      },
    });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.quillmarch && window.quillmarch.frames > 0,
                             {timeout: 30000, polling: 10});
  const firstFrameMs = await page.evaluate(() => window.quillmarch.firstFrameMs);
  const phases = await page.evaluate(() => {
    const arrived = {page: performance.getEntriesByType('navigation')[0].responseEnd};
    for (const e of performance.getEntriesByType('resource')) {
      const kind = (e.name.match(/\.(js|wasm|data)$/) || [])[1];
      if (kind) arrived[kind] = e.responseEnd;
    }
    return {...arrived, main: window.qmMainStartMs};
  });
  await new Promise((done) => setTimeout(done, 300));  // what the page still loads after
  return {page, cdp, bytes, firstFrameMs, phases};
}

// The share of the main thread the page takes over `seconds` (its tasks' time / wall time).
async function idleShare(cdp, seconds) {
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
  const a = await task();
  const start = Date.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const b = await task();
  return 100 * (b - a) / ((Date.now() - start) / 1000);
}

const stats = (values) => {
  const v = [...values].sort((x, y) => x - y);
  const f = (x) => (x >= 1000 ? x.toFixed(0) : x.toFixed(2));
  return `${f(v[0])} / ${f(v[Math.floor((v.length - 1) / 2)])} / ${f(v[v.length - 1])}`;
};

const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const cold = {bytes: [], ms: [], phases: []}, warm = {bytes: [], ms: [], phases: []}, idle = [];
for (let run = 0; run < runs; run++) {
  const profile = mkdtempSync(join(tmpdir(), 'qm-measure-page-'));
  const browser = await puppeteer.launch({executablePath: chromium, headless: true,
    args: launchArgs(profile), defaultViewport: {width: 1024, height: 768}});
  try {
    const first = await load(browser, url);
    cold.bytes.push(first.bytes);
    cold.ms.push(first.firstFrameMs);
    cold.phases.push(first.phases);
    await first.page.waitForFunction(() => window.quillmarch.grid().includes('seleccione idioma'),
                                     {timeout: 30000});
    await new Promise((done) => setTimeout(done, 1000));
    idle.push(await idleShare(first.cdp, idleSeconds));
    await first.page.close();
    const again = await load(browser, url);
    warm.bytes.push(again.bytes);
    warm.ms.push(again.firstFrameMs);
    warm.phases.push(again.phases);
    await again.page.close();
  } finally {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  }
}
server.close();
console.log(`the page, ${runs} runs (min / median / max), served by ${serveModule}`);
console.log(`cold load: ${stats(cold.bytes)} bytes, first frame ${stats(cold.ms)} ms after opening`);
console.log(`warm load: ${stats(warm.bytes)} bytes, first frame ${stats(warm.ms)} ms after opening`);
// The medians of each moment of the loads, in the order they come.
const phaseLine = (load) => {
  const median = (values) => {
    const v = values.filter((x) => typeof x === 'number').sort((x, y) => x - y);
    return v.length ? v[Math.floor((v.length - 1) / 2)] : NaN;
  };
  const names = {page: 'index.html', js: 'quillmarch.js', wasm: 'quillmarch.wasm',
    data: 'quillmarch.data', main: 'main starts'};
  const moments = Object.keys(names).map((k) => [names[k], median(load.phases.map((p) => p[k]))]);
  moments.push(['first frame', median(load.ms)]);
  return moments.filter(([, ms]) => !Number.isNaN(ms)).sort((a, b) => a[1] - b[1])
    .map(([name, ms]) => `${name} ${ms.toFixed(1)}`).join(', ');
};
console.log(`  cold, median ms since opening: ${phaseLine(cold)}`);
console.log(`  warm, median ms since opening: ${phaseLine(warm)}`);
console.log(`idle at the language prompt: ${stats(idle)} % of the main thread over ${idleSeconds} s`);
