#!/usr/bin/env bash
# Builds the Release tree and runs every benchmark. Arguments go to each
# benchmark program (for example --benchmark_filter=Sin).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh --tests
cmake -S . -B build/release -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=Release -DONDREL_TESTS=ON -DONDREL_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc)"
for b in build/release/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
