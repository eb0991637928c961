#!/usr/bin/env bash
# The main job: set up, build, and run Pellion. With a display the Pellion window opens (with
# its defaults, as a user starts it); without one the default spectrum is computed in batch and
# stored with a picture of its plot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/pellion ]; then
  echo "pellion: opening the Pellion window (Quit, Escape or the close box ends it)"
  exec build/bin/pellion
fi
mkdir -p out
out=out/pellion-default.txt
build/bin/eprsim pellion --out "$out" --force --plot out/pellion-default.png
echo "pellion: no display; default rhombic powder spectrum written to $(pwd)/$out"
echo "pellion: its plot, as the main window shows it, in $(pwd)/out/pellion-default.png"
