#!/usr/bin/env bash
# Every test, in a normal build (build/) and in an AddressSanitizer+UBSan build (build-asan/),
# then every fuzz target for a bounded time (build-fuzz/, clang). Every stage runs even when an
# earlier one fails; a closing line sums up each, and the exit status is non-zero when any failed.
#
# The run keeps its temporary files in a folder of its own under $TMPDIR (or /tmp), removed when
# it ends however it ends, so that any number of runs and users share a machine and nothing a
# test or a killed program leaves behind outlives the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
run_folder=$(mktemp -d "${TMPDIR:-/tmp}/epr-test-run.XXXXXX")
trap 'rm -rf "$run_folder"' EXIT
export TMPDIR=$run_folder
summaries=()
failed=0

# run_build DIR LABEL [CMAKE_OPTION ...]: builds DIR and runs its tests, with the caller's
# environment; notes ctest's closing line (or why there is none) for the summary.
run_build() {
  local dir=$1 label=$2
  shift 2
  if ! scripts/build.sh "$dir" "$@"; then
    summaries+=("$label: the build failed")
    failed=1
    return
  fi
  local status=0 closing
  (cd "$dir" && ctest --output-on-failure -j "$jobs" | tee ctest.log) || status=$?
  closing=$(grep "tests passed" "$dir/ctest.log" | tail -n 1 || true)
  summaries+=("$label: ${closing:-ctest ended with status $status}")
  if [ "$status" -ne 0 ]; then
    failed=1
  fi
}

run_build build "normal build (build/)"
if scripts/package.sh build; then
  summaries+=("Debian package: built and checked")
else
  summaries+=("Debian package: failed")
  failed=1
fi
# intercept_tls_get_addr=0: the runtime's hook on dynamic thread-local blocks takes a block that
# starts 16 bytes past a page boundary for an old glibc's and reads its bounds from the two words
# before it; the leak check then scans whatever they say and its tracer dies on signal 11 (now
# and then in a program that draws a picture, through the Qt libraries it loads).
# The leak check skips what tests/sanitizer/leaks.supp lists of libraries we do not own.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/leaks.supp \
  run_build build-asan "ASan+UBSan build (build-asan/)" \
  -DCMAKE_BUILD_TYPE=Debug -DEPR_SANITIZE=ON -DEPR_BUILD_BENCHMARKS=OFF

# Every fuzz target for a bounded time (EPR_FUZZ_SECONDS, 20 s by default), side by side.
if scripts/fuzz.sh "${EPR_FUZZ_SECONDS:-20}"; then
  summaries+=("fuzz targets: clean")
else
  summaries+=("fuzz targets: failed")
  failed=1
fi

echo
for line in "${summaries[@]}"; do
  echo "test.sh: $line"
done
exit "$failed"
