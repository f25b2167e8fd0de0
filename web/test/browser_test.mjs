// The game in a real browser: serves the site on 127.0.0.1, opens it in headless Chromium, plays
// a round of the game with key presses through the browser (the language prompt, the Spanish
// menu, a new game's introduction, the map of Roud, a save at the save point, a reload of the
// page, the menu with file 1 used, and the saved game opened), and holds what the page shows and
// plays to the headless host's run of the same key scripts: every screenshot pixel for pixel,
// and one round of the menu's melody sample for sample.
//
//   node browser_test.mjs --site DIR --game DIR --out DIR [--chromium PATH]
//
// --game is the native build's game folder (the headless programs and DATA/); --out receives
// the screenshots of both hosts, the key scripts and the WAV.
import {spawnSync} from 'node:child_process';
import {copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync,
  writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';

import {serve} from '../serve.mjs';
import {chromiumPath, launchArgs, option} from './chromium.mjs';

const kSeed = 1;
const kSampleRate = 48000;

// --- The key scripts: one for each program the round runs, in the headless host's format ---
// Lines "#! ..." are for the browser alone (the headless host reads them as comments). A
// segment's last step, a wait, gives the headless program the time to hand off; the browser
// waits for the hand-off itself.
const kSegments = [
  {
    program: 'quillmarch',
    end: 'chain MAP-M.PBC',
    keys: `
until "Por favor, seleccione idioma." 20
shot 01-language-prompt.png
wait 0.5
#! audio silent
key 2
wait 0.5
key Escape
until "PRESIONE ENTER" 30
wait 0.5
#! capture on
key Enter
until "ARCHIVO 1" 10
wait 1
shot 02-menu-es.png
#! frames start
# the menu's melody plays from the Enter prompt on: a round of it (20 s) and a little more
wait 21
#! frames still
#! capture off
key Enter
until "arde un candil." 30
wait 0.3
key Space
until "Orrin cabecea sobre sus libros." 30
wait 0.3
key Space
until "el hielo de un río al partirse." 30
wait 0.3
key Space
until "en la nieve." 30
wait 0.3
key Space
until "la torre." 30
wait 0.3
key Space
until "de punta a punta y desnuda." 30
wait 0.3
key Space
until "queda ni una plumilla." 30
wait 0.3
key Space
until "vida he temido ese ruido." 30
wait 0.3
key Space
until "tinta:" 30
wait 0.3
key Space
until "mapa." 30
wait 0.3
key Space
until "treparán como enredaderas," 30
wait 0.3
key Space
until "remedia, la marca quedará borrada." 30
wait 0.3
key Space
until "lo lejos, responde un cuerno." 30
wait 0.3
key Space
until "tierra olvide su forma." 30
wait 0.3
key Space
until "lo temía. Toma mi bastón." 30
wait 0.3
key Space
until "guarda. Ve." 30
wait 0.5
shot 03-introduction.png
key Space
wait 5
`,
  },
  {
    program: 'MAP-M.PBC',
    end: 'chain quillmarch',
    keys: `
until "Flechas/cruceta: andar" 20
wait 1
shot 04-roud.png
# S saves anywhere and the walk goes on; Escape asks before it leaves for the menu
key S
# (no shot here: the water and the save point move, and the save's own time in the browser
# would put the shot on another frame of theirs than the headless host's)
until "Partida guardada." 10
wait 0.3
key Escape
until "¿Volver al menú? (S/N)" 10
wait 0.3
key S
wait 5
`,
  },
  {reload: true},
  {
    program: 'quillmarch',
    end: 'chain MAP-M.PBC',
    keys: `
until "Por favor, seleccione idioma." 20
wait 0.5
key 2
wait 0.5
key Escape
until "PRESIONE ENTER" 30
wait 0.5
key Enter
until "ARCHIVO 1" 10
wait 1
shot 06-menu-file-1-used.png
key Enter
wait 5
`,
  },
  {
    program: 'MAP-M.PBC',
    end: 'stopped script end',
    args: ['--cheats'],  // the page's address asks for them with cheats=1
    keys: `
until "Flechas/cruceta: andar" 20
wait 1
shot 07-roud-again.png
# the unlock file, written into DATA/
key U
wait 0.5
`,
  },
];

// The key script's names of keys, as puppeteer names them.
const kKeyNames = {
  Enter: 'Enter', Escape: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
  Right: 'ArrowRight', Delete: 'Delete', Backspace: 'Backspace', Tab: 'Tab', Space: ' ',
  Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown', Insert: 'Insert',
};
for (let n = 1; n <= 12; n++) kKeyNames[`F${n}`] = `F${n}`;

function parseSteps(keys) {
  const steps = [];
  for (const raw of keys.split('\n')) {
    const line = raw.trim();
    if (line.startsWith('#!')) {
      steps.push({kind: 'browser', what: line.slice(2).trim()});
      continue;
    }
    if (!line || line.startsWith('#')) continue;
    const [command, ...rest] = line.split(' ');
    const argument = rest.join(' ');
    if (command === 'until') {
      const m = /^"(.*)"(?:\s+([0-9.]+))?$/.exec(argument);
      if (!m) throw new Error(`a step the test does not read: ${line}`);
      steps.push({kind: 'until', text: m[1], seconds: Number(m[2] || 60)});
    } else {
      steps.push({kind: command, argument});
    }
  }
  return steps;
}

// --- Arguments, and the places of the run ---
const site = resolve(option('--site', 'build-web'));
const gameDir = resolve(option('--game', 'build/game'));
const out = resolve(option('--out', 'build-web-obj/browser-test'));
const chromium = chromiumPath();
if (!chromium) {
  console.log('browser test skipped: no Chromium on PATH');
  process.exit(0);
}
rmSync(out, {recursive: true, force: true});
for (const dir of ['browser', 'headless', 'keys']) mkdirSync(join(out, dir), {recursive: true});

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failures.push(what);
    console.log(`FAILED: ${what}`);
  }
}

// --- The headless host's run of the same key scripts, in a game folder of its own ---
function runHeadless() {
  const folder = mkdtempSync(join(tmpdir(), 'qm-web-headless-'));
  cpSync(join(gameDir, 'DATA'), join(folder, 'DATA'), {recursive: true});
  copyFileSync(join(gameDir, 'quillmarch'), join(folder, 'quillmarch'));
  copyFileSync(join(gameDir, 'quillmarch-map'), join(folder, 'quillmarch-map'));
  for (const code of 'ABCDEFGHIJKLMNO') symlinkSync('quillmarch-map', join(folder, `MAP-${code}.PBC`));
  const ends = [];
  kSegments.forEach((segment, i) => {
    if (!segment.program) return;
    const keysFile = join(out, 'keys', `${i + 1}-${segment.program}.keys`);
    writeFileSync(keysFile, segment.keys.trimStart());
    const args = ['--headless', '--keys', keysFile, '--shots', join(out, 'headless'), '--seed',
      String(kSeed)];
    if (i === 0) args.push('--wav', join(out, 'headless', 'round.wav'));
    args.push(...(segment.args || []));
    const run = spawnSync(`./${segment.program}`, args, {cwd: folder, encoding: 'utf8'});
    ends.push((run.stdout || '').trim());
    if (run.status !== 0) console.log(run.stderr);
  });
  for (const name of ['KELD-SAV.DAT', 'KELD.SWP']) copyFileSync(join(folder, name), join(out, 'headless', name));
  rmSync(folder, {recursive: true, force: true});
  return ends;
}

// --- The browser's run ---
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function grid(page) {
  return page.evaluate(() => (window.quillmarch && window.quillmarch.grid) ?
    window.quillmarch.grid() : '');
}

async function runBrowserSegment(page, segment, index, capture) {
  const steps = parseSteps(segment.keys);
  const endsBefore = await page.evaluate(() => window.quillmarch.ends.length);
  for (let s = 0; s < steps.length; s++) {
    const step = steps[s];
    const last = s === steps.length - 1;
    if (step.kind === 'browser') {
      if (step.what === 'capture on') await page.evaluate(() => window.quillmarch.captureAudio(true));
      if (step.what === 'audio silent') {
        const state = await page.evaluate(() => window.quillmarch.audioState());
        check(state.mode === 'silent', 'before the first key no sound goes to Web Audio: the ' +
              `silent stand-in keeps the time (${JSON.stringify(state)})`);
      }
      if (step.what === 'frames start') capture.frames = await page.evaluate(() => window.quillmarch.frames);
      if (step.what === 'frames still') {
        const frames = await page.evaluate(() => window.quillmarch.frames);
        check(frames === capture.frames,
              `no frame is drawn while the screen stays as it is (${frames - capture.frames} drawn)`);
      }
      if (step.what === 'capture off') {
        capture.chunks = await page.evaluate(() => window.quillmarch.capturedAudio());
        capture.state = await page.evaluate(() => window.quillmarch.audioState());
        await page.evaluate(() => window.quillmarch.captureAudio(false));
      }
    } else if (step.kind === 'wait') {
      if (last) break;  // the hand-off, which the browser waits for below
      await sleep(Number(step.argument) * 1000);
    } else if (step.kind === 'key') {
      const name = kKeyNames[step.argument] || step.argument;
      await page.keyboard.press(name);
    } else if (step.kind === 'type') {
      for (const c of step.argument) await page.keyboard.press(c);
    } else if (step.kind === 'until') {
      // The browser's clock is the wall's: a more generous limit than the program time's.
      const limit = Date.now() + step.seconds * 2000 + 5000;
      while (!(await grid(page)).includes(step.text)) {
        if (Date.now() > limit) {
          throw new Error(`segment ${index + 1}: "${step.text}" not seen; the screen:\n` +
                          await grid(page));
        }
        await sleep(20);
      }
    } else if (step.kind === 'shot') {
      const url = await page.evaluate(() => window.quillmarch.screenshot());
      writeFileSync(join(out, 'browser', step.argument), Buffer.from(url.split(',')[1], 'base64'));
    } else {
      throw new Error(`a step the test does not read: ${step.kind}`);
    }
  }
  if (segment.end.startsWith('chain')) {
    await page.waitForFunction((n) => window.quillmarch.ends.length > n, {timeout: 30000},
                               endsBefore);
  }
  return page.evaluate((n) => window.quillmarch.ends.slice(n), endsBefore);
}

// The game's keys are kept from the browser (no scrolling, no going back, no move of the focus,
// no reload by F5), while its shortcuts with Ctrl stay the browser's.
async function checkKeysKeptFromTheBrowser(page) {
  await page.evaluate(() => {
    window.keptKeys = [];
    window.addEventListener('keydown', (e) => {
      window.keptKeys.push(`${e.ctrlKey ? 'Ctrl+' : ''}${e.key}:${e.defaultPrevented}`);
    });
  });
  for (const key of ['ArrowDown', 'Backspace', 'Tab', ' ', 'PageDown', 'F5']) await page.keyboard.press(key);
  await page.keyboard.down('Control');
  await page.keyboard.press('f');
  await page.keyboard.up('Control');
  const seen = await page.evaluate(() => window.keptKeys.join(' '));
  check(seen === 'ArrowDown:true Backspace:true Tab:true  :true PageDown:true F5:true ' +
        'Ctrl+Control:false Ctrl+f:false', `the game's keys are kept from the browser: ${seen}`);
}

// Alt+Enter puts the game in full screen and takes it out again; the game gets no key of it.
async function checkFullScreen(page) {
  const before = await grid(page);
  const fullScreen = () => page.evaluate(() =>
    document.fullscreenElement ? document.fullscreenElement.id : '');
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement, {timeout: 5000}).catch(() => {});
  check(await fullScreen() === 'stage', 'Alt+Enter shows the game in full screen');
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => !document.fullscreenElement, {timeout: 5000}).catch(() => {});
  check(await fullScreen() === '', 'Alt+Enter again leaves full screen');
  await sleep(300);
  check(await grid(page) === before, 'the game saw nothing of Alt+Enter');
}

// The save file goes to the player's disk as the desktop build writes it, and one from the disk
// comes into the browser's storage: here the browser's, with its first two lines swapped. The
// files of the game folder are kept across the reload it brings.
async function checkSaveFileButtons(browser, page) {
  const downloads = join(out, 'downloads');
  mkdirSync(downloads, {recursive: true});
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.click('#download');
  const file = join(downloads, 'KELD-SAV.DAT');
  for (let i = 0; i < 100 && !existsSync(file); i++) await sleep(100);
  const downloaded = existsSync(file) ? readFileSync(file) : Buffer.alloc(0);
  const desktop = readFileSync(join(out, 'headless', 'KELD-SAV.DAT'));
  check(downloaded.length > 0 && downloaded.equals(desktop),
        'the downloaded save file is the headless host\'s save file of the same round, byte for byte');

  const lines = desktop.toString('latin1').split('\r\n');
  [lines[0], lines[1]] = [lines[1], lines[0]];
  const swapped = join(out, 'downloads', 'swapped-KELD-SAV.DAT');
  writeFileSync(swapped, Buffer.from(lines.join('\r\n'), 'latin1'));
  page.once('dialog', (dialog) => dialog.accept());
  const input = await page.$('#load-file');
  // The reload gets the game's code late, as a slow machine does: the storage is read before
  // the code is there, and the folder must still come back whole.
  await page.setRequestInterception(true);
  const lateCode = (request) => {
    if (/\.wasm$/.test(request.url())) setTimeout(() => request.continue(), 1500);
    else request.continue();
  };
  page.on('request', lateCode);
  const reloaded = page.waitForNavigation({timeout: 30000});
  await input.uploadFile(swapped);
  await reloaded;
  await page.waitForFunction(() => window.quillmarch && window.quillmarch.ready, {timeout: 30000});
  page.off('request', lateCode);
  await page.setRequestInterception(false);
  await runBrowserSegment(page, {end: 'none', keys: `
until "Por favor, seleccione idioma." 20
wait 0.5
key 2
wait 0.5
key Escape
until "PRESIONE ENTER" 30
wait 0.5
key Enter
until "ARCHIVO 2 :   0 %" 10
`}, 'upload', {});
  const menu = await grid(page);
  check(menu.includes('ARCHIVO 1 : Vacío.') && menu.includes('ARCHIVO 2 :   0 %'),
        'after loading a save file from the disk the menu shows its files');
  check(menu.includes('EXTRAS'), 'the unlock file the map module wrote into DATA/ is kept: ' +
        'the menu offers the extras');
  // The hand-off file the last hand-off wrote is still there after two reloads.
  const handOff = Buffer.from(await page.evaluate(() =>
    Array.from(window.Module.FS.readFile('/game/KELD.SWP'))));
  check(handOff.equals(readFileSync(join(out, 'headless', 'KELD.SWP'))),
        'KELD.SWP survives the reloads, as the headless host wrote it');
}

// Compares two PNG images (data URLs) in the page, pixel for pixel.
async function comparePng(page, a, b) {
  return page.evaluate(async (first, second) => {
    async function pixels(url) {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return {width: image.width, height: image.height,
              data: context.getImageData(0, 0, image.width, image.height).data};
    }
    const x = await pixels(first), y = await pixels(second);
    if (x.width !== y.width || x.height !== y.height)
      return `size ${x.width}x${x.height} against ${y.width}x${y.height}`;
    let differ = 0, firstAt = '';
    for (let i = 0; i < x.data.length; i += 4) {
      if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] ||
          x.data[i + 2] !== y.data[i + 2]) {
        if (!differ) firstAt = ` first at (${(i / 4) % x.width}, ${Math.floor(i / 4 / x.width)})`;
        differ++;
      }
    }
    return differ ? `${differ} pixels differ${firstAt}` : '';
  }, a, b);
}

function readWav(path) {
  const bytes = readFileSync(path);
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('ascii', at, at + 4), size = bytes.readUInt32LE(at + 4);
    if (id === 'data') {
      const end = Math.min(bytes.length, at + 8 + size);
      return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + end));
    }
    at += 8 + size;
  }
  throw new Error(`${path}: no data chunk`);
}

function writeWav(path, samples) {
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + samples.length * 2, 4);
  header.write('WAVEfmt ', 8, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);  // PCM
  header.writeUInt16LE(1, 22);  // mono
  header.writeUInt32LE(kSampleRate, 24);
  header.writeUInt32LE(kSampleRate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(samples.length * 2, 40);
  writeFileSync(path, Buffer.concat([header, Buffer.from(samples.buffer, samples.byteOffset,
                                                          samples.length * 2)]));
}

// The captured chunks as one stream from the first chunk's start (gaps would show as missing).
function joinChunks(chunks) {
  const start = chunks[0].start;
  const last = chunks[chunks.length - 1];
  const samples = new Int16Array(last.start + last.samples.length - start);
  let contiguous = true;
  let end = start;
  for (const chunk of chunks) {
    if (chunk.start !== end) contiguous = false;
    samples.set(chunk.samples, chunk.start - start);
    end = chunk.start + chunk.samples.length;
  }
  return {start, samples, contiguous};
}

// Where in the WAV the captured stream begins: the place where its first five seconds from the
// first sound are found (long enough to hold more than one note: the melody repeats its notes).
function findInWav(wav, samples) {
  let first = 0;
  while (first < samples.length && samples[first] === 0) first++;
  const probe = Math.min(5 * kSampleRate, samples.length - first);
  if (probe <= 0) return -1;
  for (let i = first; i + probe <= wav.length; i++) {
    if (wav[i] !== samples[first]) continue;
    let k = 1;
    while (k < probe && wav[i + k] === samples[first + k]) k++;
    if (k === probe) return i - first;
  }
  return -1;
}

// A game played with a game pad alone, through a stub of the Gamepad API, in a fresh profile:
// LB chooses English, A passes the title, opens the first file and turns the introduction's
// pages, the D-pad walks the hero in Roud to the save point and A saves there.
async function checkPad(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      const pad = {id: 'stub pad', index: 0, connected: true, mapping: 'standard',
        axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
      window.stubPad = pad;
      navigator.getGamepads = () => [pad];
      window.pressPad = async (button, ms = 80) => {
        pad.buttons[button] = {pressed: true, value: 1};
        await new Promise((done) => setTimeout(done, ms));
        pad.buttons[button] = {pressed: false, value: 0};
      };
    });
    await page.goto(url);
    await page.waitForFunction(() => window.quillmarch && window.quillmarch.ready &&
        window.quillmarch.grid().includes('1 = English'), {timeout: 30000, polling: 10});
    const press = async (button, pause = 200) => {
      await page.evaluate((b) => window.pressPad(b), button);
      await sleep(pause);
    };
    check(await page.evaluate(() => !document.getElementById('pad-help').hidden),
          'with a pad connected the page shows what its buttons do');
    await press(4);  // LB: "1", English
    let inMap = false;
    for (let i = 0; i < 150 && !inMap; i++) {
      await press(0, 300);  // A: Enter
      inMap = (await grid(page)).includes('Arrows/D-pad walk');  // the map's help row
    }
    check(inMap, 'with the pad alone the player chooses the language, passes the title and starts ' +
          'a new game in the map module');
    await sleep(500);
    // Out of Orrin's tower: up three to the arrival, A through it, then up and along.
    for (const button of [12, 12, 12]) await press(button);
    for (let i = 0; i < 12; i++) await press(0, 400);
    for (const button of [12, 12, 12, 15, 15, 15, 15, 15]) await press(button);
    await press(0, 1500);  // A at the save point
    await page.screenshot({path: join(out, 'browser', 'pad-saved.png')});
    const line = await page.evaluate(() => {
      try {
        return new TextDecoder('latin1').decode(Module.FS.readFile('/game/KELD-SAV.DAT'))
          .split('\r\n')[0];
      } catch (e) {
        return `(no save file: ${e})`;
      }
    });
    check(line.length > 1, `the pad's walk to the save point saved the game in file 1 (${line.slice(0, 12)})`);
  } finally {
    await context.close();
  }
}

// A hidden tab with the browser's throttling on, as a player's browser has it (puppeteer's own
// switches turn it off): the browser then runs the page's timers about once a second. The menu's
// melody plays on whole while the tab is hidden for 15 s: no write comes after its place, and
// the stream goes on.
async function checkHiddenTab(url) {
  const profile = mkdtempSync(join(tmpdir(), 'qm-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args: launchArgs(profile),
    defaultViewport: {width: 1024, height: 768},
    ignoreDefaultArgs: ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows'],
  });
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.quillmarch && window.quillmarch.ready &&
        window.quillmarch.grid().includes('1 = English'), {timeout: 30000, polling: 10});
    await page.keyboard.press('1');
    await sleep(500);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.quillmarch.grid().includes('PRESS ENTER'),
                               {timeout: 60000});
    await sleep(500);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.quillmarch.grid().includes('FILE 1'), {timeout: 10000});
    await sleep(2000);
    const before = await page.evaluate(() => window.quillmarch.audioState());
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    await sleep(15000);
    await page.bringToFront();
    await sleep(1000);
    const after = await page.evaluate(() => window.quillmarch.audioState());
    check(hidden === 'hidden' && before.mode === 'web' && after.late === before.late &&
          after.written - before.written >= 15 * kSampleRate,
          `a tab hidden for 15 s (${hidden}) plays the melody on without a gap: ` +
          `${after.late - before.late} late writes, ` +
          `${((after.written - before.written) / kSampleRate).toFixed(1)} s written`);
  } finally {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  }
}

// The address's seed is read as --seed is: a number over 4294967295 is refused, not cut short.
async function checkSeedRefused(browser, site) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(`${site}/?seed=4294967296`);
    // The page's own object comes first; the host's list of ends joins it when the game starts.
    await page.waitForFunction(
        () => window.quillmarch && window.quillmarch.ends && window.quillmarch.ends.length > 0,
        {timeout: 30000});
    const ends = await page.evaluate(() => window.quillmarch.ends);
    check(ends.length === 1 &&
              ends[0] === 'failed ?seed= is a whole number from 0 to 4294967295, not 4294967296',
          `a seed over 4294967295 in the address is refused (${ends.join(', ')})`);
  } finally {
    await context.close();
  }
}

async function main() {
  const headlessEnds = runHeadless();
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=${kSeed}&cheats=1`;
  const profile = mkdtempSync(join(tmpdir(), 'qm-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args: launchArgs(profile),
    defaultViewport: {width: 1024, height: 768},
  });
  const capture = {};
  const browserEnds = [];
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // What the page says on its console goes to the test's output, for a failure to be read by.
    page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') console.log(`page ${m.type()}: ${m.text()}`);
    });
    const opened = Date.now();
    await page.goto(url);
    await page.waitForFunction(
        () => window.quillmarch && window.quillmarch.ready &&
            window.quillmarch.grid().includes('seleccione idioma'),
        {timeout: 30000, polling: 10});
    console.log(`the language prompt ${Date.now() - opened} ms after the page was opened`);
    for (let i = 0; i < kSegments.length; i++) {
      const segment = kSegments[i];
      if (segment.reload) {
        // The front end is back at its language prompt after the save; the page is reloaded.
        await page.waitForFunction(() => window.quillmarch.grid().includes('seleccione idioma'),
                                   {timeout: 30000});
        await page.reload();
        await page.waitForFunction(() => window.quillmarch && window.quillmarch.ready,
                                   {timeout: 30000});
        continue;
      }
      browserEnds.push(...await runBrowserSegment(page, segment, i, capture));
      await page.screenshot({path: join(out, 'browser', `page-${i + 1}.png`)});
    }
    await checkKeysKeptFromTheBrowser(page);
    await checkFullScreen(page);
    await checkSaveFileButtons(browser, page);
    await checkPad(browser, url);
    await checkSeedRefused(browser, `http://127.0.0.1:${server.address().port}`);
    await checkHiddenTab(url);
    check(errors.length === 0, `no error in the page ${errors.join('; ')}`);

    // The programs ended the same way on both hosts.
    const expected = kSegments.filter((s) => s.program).map((s) => s.end);
    check(JSON.stringify(headlessEnds) === JSON.stringify(expected),
          `the headless runs end as expected: ${headlessEnds.join(', ')}`);
    const chained = expected.filter((e) => e.startsWith('chain'));
    check(JSON.stringify(browserEnds) === JSON.stringify(chained),
          `the page's programs hand off as expected: ${browserEnds.join(', ')}`);

    // Every screenshot, pixel for pixel.
    for (const segment of kSegments) {
      if (!segment.keys) continue;
      for (const step of parseSteps(segment.keys)) {
        if (step.kind !== 'shot') continue;
        const dataUrl = (dir) => 'data:image/png;base64,' +
          readFileSync(join(out, dir, step.argument)).toString('base64');
        const difference = await comparePng(page, dataUrl('browser'), dataUrl('headless'));
        check(difference === '', `${step.argument} in the browser equals the headless host's` +
              (difference ? `: ${difference}` : ''));
      }
    }
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, {recursive: true, force: true});
  }

  // One round of the menu's melody, as handed to Web Audio, against the headless host's WAV.
  const chunks = capture.chunks || [];
  check(chunks.length > 0, `the page handed sound to Web Audio (${JSON.stringify(capture.state)})`);
  if (chunks.length > 0) {
    const stream = joinChunks(chunks);
    writeWav(join(out, 'browser', 'round.wav'), stream.samples);
    writeFileSync(join(out, 'browser', 'round-chunks.txt'),
                  chunks.map((c) => `${c.start} ${c.samples.length}`).join('\n') + '\n');
    check(stream.contiguous, 'the captured sound is one stream without gaps');
    const round = 20 * kSampleRate;
    check(stream.samples.length >= round,
          `the capture holds a round of the melody (${stream.samples.length} samples)`);
    const wav = readWav(join(out, 'headless', 'round.wav'));
    const offset = findInWav(wav, stream.samples);
    check(offset >= 0, 'the captured sound is found in the headless host\'s WAV');
    if (offset >= 0) {
      let first = 0;
      while (first < stream.samples.length && stream.samples[first] === 0) first++;
      let differ = 0;
      for (let k = 0; k < round; k++) {
        if (stream.samples[first + k] !== wav[offset + first + k]) differ++;
      }
      check(differ === 0, `one round (${round} samples from the first note captured) equals the WAV ` +
            `sample for sample (${differ} differ)`);
    }
  }
  console.log(`${passed} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAILED: ${e.stack || e}`);
  console.log(`${passed} passed, ${failures.length + 1} failed`);
  process.exit(1);
});
