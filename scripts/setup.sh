#!/usr/bin/env bash
# Installs the Debian packages that are missing: `setup.sh play` what building and playing need
# (./run.sh), `setup.sh test` that and what the tests need (./test.sh).
set -euo pipefail
what="${1:-test}"
packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev console-data)
if [ "$what" = test ]; then
  packages+=(clang clang-format libgtest-dev libgmock-dev libbenchmark-dev)
  # The window tests run the SDL host on a virtual display; without it they skip themselves.
  if [ "${QM_WITH_XVFB:-1}" = 1 ]; then packages+=(xvfb xauth); fi
fi
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
