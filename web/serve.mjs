// Serves a folder on 127.0.0.1 for a browser: node web/serve.mjs FOLDER [PORT]. Port 0 takes
// a free port; the line "serving http://127.0.0.1:PORT/" says which. Used by scripts/web.sh
// --serve and the browser test; any static web server does as well (README, "Playing in a
// browser", says what it should do).
//
// Every file goes compressed to a browser that takes it: the .br or .gz file beside it when there
// is one (web/site.mjs writes them), otherwise gzipped once here. A file with its content's hash
// in its name (quillmarch.0123456789ab.wasm) never changes: the browser may keep it for good
// and not ask again. The others (index.html, which names them) go with an ETag made of their
// size and time, and "no-cache": the browser keeps them and asks each time whether they are
// still the same, so a page loaded again transfers only index.html's "not modified", while a
// new build is seen at once.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};
// Already compressed: sent as they are.
const kCompressed = new Set(['.png']);

// Whether the request's If-None-Match names the ETag (a list, a weak form or "*").
function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch.split(',').some((t) => {
    const tag = t.trim();
    return tag === '*' || tag.replace(/^W\//, '') === etag;
  });
}

// Whether an Accept-Encoding takes the coding (gzip, br): named, or "*", without q=0.
function takes(acceptEncoding, coding) {
  return (acceptEncoding || '').split(',').some((entry) => {
    const [name, ...parameters] = entry.trim().toLowerCase().split(';');
    if (name.trim() !== coding && name.trim() !== '*') return false;
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

// A name with its content's hash in it, as web/site.mjs names the build's files, and how long
// a browser may keep such a file: for good.
const kKeptForGood = 'public, max-age=31536000, immutable';
const kHashedName = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

// The file's compressed copy beside it (FILE.br, FILE.gz) that the browser takes, if any and
// if it is not older than the file.
async function compressedCopy(file, fileInfo, acceptEncoding) {
  for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!takes(acceptEncoding, coding)) continue;
    try {
      const info = await stat(file + suffix);
      if (info.isFile() && info.mtimeMs >= fileInfo.mtimeMs) return {coding, file: file + suffix};
    } catch {
      // none of that coding
    }
  }
  return null;
}

export function serve(folder, port = 0) {
  const root = resolve(folder);
  // The compressed bodies, by file, made once for each version of the file.
  const gzipped = new Map();
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, 'index.html');
        info = await stat(file);
      }
      const version = `${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}`;
      const accept = request.headers['accept-encoding'];
      const copy = kCompressed.has(extname(file)) ? null : await compressedCopy(file, info, accept);
      const coding = copy ? copy.coding :
        !kCompressed.has(extname(file)) && takes(accept, 'gzip') ? 'gzip' : null;
      const etag = `"${version}${coding ? `-${coding}` : ''}"`;
      const headers = {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': kHashedName.test(file) ? kKeptForGood : 'no-cache',
        'ETag': etag,
        'Last-Modified': info.mtime.toUTCString(),
        'Vary': 'Accept-Encoding',
      };
      if (matches(request.headers['if-none-match'], etag)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      let body;
      if (copy) {
        body = await readFile(copy.file);
      } else if (coding) {
        const kept = gzipped.get(file);
        if (kept && kept.version === version) {
          body = kept.body;
        } else {
          body = gzipSync(await readFile(file), {level: 9});
          gzipped.set(file, {version, body});
        }
      } else {
        body = await readFile(file);
      }
      if (coding) headers['Content-Encoding'] = coding;
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found\n');
    }
  });
  return new Promise((done) => {
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(folder, Number(port || 8080));
  console.log(`serving http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
