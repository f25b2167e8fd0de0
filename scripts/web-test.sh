#!/usr/bin/env bash
# The browser test: builds the site (scripts/web.sh), then plays a round of the game in headless
# Chromium from Debian through puppeteer-core (pinned by web/test/package-lock.json) and holds
# the page's screens and sound to the headless host's run of the same key scripts. Needs a
# native build of the programs: QM_NATIVE_BUILD names its folder (./test.sh gives its g++
# build's, whose glyph tables, DATA/ and programs the web build and the test then use), or
# QM_NATIVE_GAME its game folder alone; by default build/game, which this script builds when it
# is missing. Skipped, with a message, where Chromium
# cannot be installed. The screenshots of both hosts go to build-web-obj/browser-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Chromium from Debian and npm (for the test's pinned packages); without them the test is skipped.
for tool in chromium npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if ! scripts/install-missing.sh --no-recommends "$tool" >/dev/null 2>&1 || ! command -v "$tool" >/dev/null 2>&1; then
      echo "browser test skipped: $tool could not be installed on this machine"
      exit 0
    fi
  fi
done

# QM_BUILD_NICE: the niceness of the web build (./test.sh lets what runs beside it go first).
nice -n "${QM_BUILD_NICE:-0}" scripts/web.sh
game="${QM_NATIVE_GAME:-${QM_NATIVE_BUILD:-build}/game}"
if [ ! -x "$game/quillmarch" ] || [ ! -x "$game/quillmarch-map" ]; then
  cmake --build build -j"$(nproc)" --target quillmarch quillmarch_map
fi
# The test's npm packages, as the lock file pins them; the browser is Debian's, none is fetched.
export PUPPETEER_SKIP_DOWNLOAD=1
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node web/test/browser_test.mjs --site build-web --game "$game" --out build-web-obj/browser-test \
  --chromium "$(command -v chromium)"
