// Assembles the site from the web build: node web/site.mjs BUILD_FOLDER SITE_FOLDER (scripts/web.sh
// runs it). The script, the wasm and the data get their content's hash in their names
// (quillmarch.<hash>.wasm), which index.html names, so that a server may let browsers keep them
// for good: a new build has new names, and only index.html is asked for again. Every file is
// also written compressed beside itself (.gz and .br), for a server that sends those as they are.
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {basename, join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [build, site] = process.argv.slice(2);
if (!build || !site) {
  console.error('usage: node web/site.mjs BUILD_FOLDER SITE_FOLDER');
  process.exit(2);
}

// The names of a build's files, by content: quillmarch.js -> quillmarch.0123456789ab.js.
function hashedName(name, bytes) {
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${hash}${name.slice(dot)}`;
}

const files = new Map();  // the site's files: name -> bytes
let page = readFileSync(new URL('index.html', import.meta.url), 'utf8');
for (const name of ['quillmarch.js', 'quillmarch.wasm', 'quillmarch.data']) {
  const bytes = readFileSync(join(build, name));
  const hashed = hashedName(name, bytes);
  files.set(hashed, bytes);
  const quoted = new RegExp(`(["'])${name.replace('.', '\\.')}\\1`, 'g');
  if (!quoted.test(page)) throw new Error(`index.html does not name ${name}`);
  page = page.replace(quoted, `$1${hashed}$1`);
}
files.set('index.html', Buffer.from(page));

// A new folder each time: the names of an earlier build's files go with it.
rmSync(site, {recursive: true, force: true});
mkdirSync(site, {recursive: true});
let plain = 0, gzipped = 0, brotli = 0;
for (const [name, bytes] of files) {
  const gz = gzipSync(bytes, {level: 9});
  const br = brotliCompressSync(bytes, {params: {
    [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
  writeFileSync(join(site, name), bytes);
  writeFileSync(join(site, `${name}.gz`), gz);
  writeFileSync(join(site, `${name}.br`), br);
  plain += bytes.length;
  gzipped += gz.length;
  brotli += br.length;
}
const kib = (n) => `${Math.round(n / 1024)} KiB`;
console.log(`The site is in ${site}/: ${readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n))
  .map((n) => basename(n)).join(', ')}; ${kib(plain)}, ${kib(gzipped)} with gzip, ` +
  `${kib(brotli)} with brotli`);
