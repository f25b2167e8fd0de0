#!/usr/bin/env bash
# Installs clang's runtime libraries (the sanitizers and libFuzzer) when they are missing: Debian
# ships them in libclang-rt-<version>-dev, which clang only recommends.
set -euo pipefail
package="libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing: $package"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$package"
fi
