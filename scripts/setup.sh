#!/usr/bin/env bash
# Installs the Debian packages the suite needs, only those that are missing.
# scripts/setup.sh fuzz also installs clang and libFuzzer for scripts/fuzz.sh.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev libnlopt-dev libceres-dev
          desktop-file-utils appstream lintian dpkg-dev file man-db
          # real windows under a virtual X server, driven and photographed as a person would
          xvfb xauth openbox xdotool imagemagick x11-apps)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
