#!/usr/bin/env bash
# The main job: set up, build, and run Pellion. With a display the Pellion window opens (with
# its defaults, as a user starts it); without one the default spectrum is computed in batch and
# stored with a picture of its plot. It builds only what it runs: the Pellion window and the
# batch command eprsim with its picture and fit modules (which the README's examples use), not
# the tests and benchmarks (scripts/test.sh builds those).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -- pellion eprsim
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/pellion ]; then
  echo "pellion: opening the Pellion window (its Quit button, File > Exit or the window's" \
       "close box ends it; Escape too while a field of the dialog has the focus)"
  exec build/bin/pellion
fi
mkdir -p out
out=out/pellion-default.txt
build/bin/eprsim pellion --out "$out" --force --plot out/pellion-default.png
echo "pellion: no display; default rhombic powder spectrum written to $(pwd)/$out"
echo "pellion: its plot, as the main window shows it, in $(pwd)/out/pellion-default.png"
