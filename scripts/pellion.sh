#!/usr/bin/env bash
# The main job: set up, build, and run Pellion with its defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
mkdir -p out
out=out/pellion-default.txt
build/bin/eprsim pellion --out "$out" --force
echo "pellion: default rhombic powder spectrum written to $(pwd)/$out"
