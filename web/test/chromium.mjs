// What the browser test and the page's measurements share: their command line's options and the
// headless Chromium they start.
import {spawnSync} from 'node:child_process';

// The value after `name` on the command line, or `fallback`.
export function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// --chromium, or Debian's Chromium on PATH ('' when there is none).
export function chromiumPath() {
  return option('--chromium', '') ||
    spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'],
              {encoding: 'utf8'}).stdout.trim();
}

// Chromium's switches: headless, nothing fetched on its own, the profile in `profile`.
export function launchArgs(profile) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}
