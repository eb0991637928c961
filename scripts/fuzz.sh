#!/usr/bin/env bash
# Builds the fuzz targets (the readers, the field texts, the editor's arithmetic, the batch
# arguments) with clang and libFuzzer in build-fuzz/ and runs them all side by side for SECONDS
# (default 20), so that the whole run takes about SECONDS (with more targets than cores, they
# share the cores):
# scripts/fuzz.sh [SECONDS] [TARGET ...]   (TARGET without its _fuzz; default all)
# New inputs go to build-fuzz/corpus/<target>/ (fuzz/corpus/ holds the seeds and is only read);
# each target's output goes to build-fuzz/logs/<target>.log, and one line per target sums it up.
# An input that fails is written to build-fuzz/artifacts/; the log's end is shown, and the
# script's status is non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh fuzz
seconds=${1:-20}
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CXX=clang++ cmake -S . -B "$dir" -G Ninja -DEPR_FUZZ=ON -DEPR_BUILD_GUI=OFF \
    -DEPR_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=(bes3t_fuzz esp_fuzz specman_fuzz magnettech_fuzz jeol_fuzz adani_fuzz ciqtek_fuzz
         text_table_fuzz spectrum_text_fuzz master_file_fuzz editor_fuzz field_text_fuzz
         batch_arguments_fuzz measured_pair_fuzz)
if [ $# -gt 1 ]; then
  targets=()
  for name in "${@:2}"; do targets+=("${name}_fuzz"); done
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
mkdir -p "$dir/artifacts" "$dir/logs"

# run_target TARGET: one target for the bounded time, its output in its log.
run_target() {
  local target=$1 name=${1%_fuzz}
  mkdir -p "$dir/corpus/$name"
  "$dir/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$name-" "$dir/corpus/$name" "fuzz/corpus/$name" \
    > "$dir/logs/$target.log" 2>&1
}

echo "== ${#targets[@]} fuzz targets side by side for ${seconds} s"
declare -A running=()
failed=()
# finish_one: waits for the next target to end and notes it.
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$target.log")
  if [ "$status" -eq 0 ]; then
    echo "== $target: ${runs:-?} inputs, clean"
  else
    echo "== $target: FAILED with status $status (log: $dir/logs/$target.log)"
    tail -n 40 "$dir/logs/$target.log"
    failed+=("$target")
  fi
}
for target in "${targets[@]}"; do
  run_target "$target" &
  running[$!]=$target
done
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: ${failed[*]} failed; the failing inputs are in $dir/artifacts/" >&2
  exit 1
fi
