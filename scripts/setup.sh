#!/usr/bin/env bash
# Installs the Debian packages the suite needs, only those that are missing: the compilers and
# build tools, Qt 6, the test, benchmark and numerical libraries, and the fonts the windows are
# drawn in (fonts-dejavu-extra holds DejaVu Sans Condensed, the dialog font's stand-in), and
# what the Python module is built, tested and shown with.
# scripts/setup.sh fuzz also installs clang and libFuzzer for scripts/fuzz.sh.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev fonts-dejavu-core
          fonts-dejavu-extra libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
          libnlopt-dev libceres-dev desktop-file-utils appstream lintian dpkg-dev file man-db
          # the Faddeeva function behind the Voigt line shapes
          libcerf-dev
          # figures: Qt's SVG generator, and pdftoppm to render a PDF figure in the tests
          qt6-svg-dev poppler-utils
          # real windows under a virtual X server, driven and photographed as a person would
          xvfb xauth openbox xdotool imagemagick x11-apps
          # the Python module (pybind11, NumPy arrays) with its tests and examples
          python3-dev pybind11-dev python3-numpy python3-pytest python3-matplotlib)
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
  # sudo clears the environment, so the non-interactive front end goes on the command line.
  as_root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: run this as root, or install sudo, to install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo "${as_root[@]}")
  fi
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
