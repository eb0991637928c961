#!/usr/bin/env bash
# Every test, in a normal build (build/) and in an AddressSanitizer+UBSan build (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")
scripts/package.sh build

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DEPR_SANITIZE=ON -DEPR_BUILD_BENCHMARKS=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs")
