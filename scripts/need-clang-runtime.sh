#!/usr/bin/env bash
# Installs clang's runtime libraries (the sanitizers and libFuzzer) when they are missing: Debian
# ships them in libclang-rt-<version>-dev, which clang only recommends.
set -euo pipefail
"$(dirname "$0")/install-missing.sh" "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
