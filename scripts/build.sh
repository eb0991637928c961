#!/usr/bin/env bash
# Configures (once) and builds one build tree: scripts/build.sh DIR [CMAKE_OPTION ...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)"
