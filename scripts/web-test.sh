#!/usr/bin/env bash
# The browser test: builds the site (scripts/web.sh), then plays a round of the game in headless
# Chromium from Debian through puppeteer-core (pinned by web/test/package-lock.json) and holds
# the page's screens and sound to the headless host's run of the same key scripts. Needs the
# native build in build/ (the headless programs). Skipped, with a message, where Chromium
# cannot be installed. The screenshots of both hosts go to build-web-obj/browser-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v chromium >/dev/null 2>&1; then
  echo "Installing: chromium"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! { "${sudo_cmd[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      chromium; } >/dev/null 2>&1 || ! command -v chromium >/dev/null 2>&1; then
    echo "browser test skipped: Chromium could not be installed on this machine"
    exit 0
  fi
fi

scripts/web.sh
# The test's npm packages, as the lock file pins them; the browser is Debian's, none is fetched.
export PUPPETEER_SKIP_DOWNLOAD=1
(cd web/test && npm ci --no-audit --no-fund --loglevel=error)
node web/test/browser_test.mjs --site build-web --game build/game --out build-web-obj/browser-test \
  --chromium "$(command -v chromium)"
