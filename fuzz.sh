#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a while:
#   ./fuzz.sh TARGET [SECONDS]
# New crash inputs land in fuzz/corpus/TARGET/ so the test run replays them.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh --tests
source tools/sanitizer-env.sh
target=${1:?usage: ./fuzz.sh TARGET [SECONDS]}
secs=${2:-60}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_FUZZ=ON -DONDREL_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "$target"
mkdir -p "fuzz/corpus/$target" build/fuzz/work/"$target"
build/fuzz/fuzz/"$target" -max_total_time="$secs" -artifact_prefix="fuzz/corpus/$target/" \
  build/fuzz/work/"$target" "fuzz/corpus/$target"
