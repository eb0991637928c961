#!/usr/bin/env bash
# Builds the fuzz targets (the readers, the field texts, the editor's arithmetic, the batch
# arguments) with clang and libFuzzer in build-fuzz/ and runs each for SECONDS (default 20):
# scripts/fuzz.sh [SECONDS] [TARGET ...]   (TARGET without its _fuzz; default all)
# New inputs go to build-fuzz/corpus/<target>/ (fuzz/corpus/ holds the seeds and is only read);
# an input that fails is written to build-fuzz/artifacts/ and the script stops with its status.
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
mkdir -p "$dir/artifacts"
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  mkdir -p "$dir/corpus/$name"
  echo "== $target for ${seconds} s"
  "$dir/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$name-" "$dir/corpus/$name" "fuzz/corpus/$name"
done
