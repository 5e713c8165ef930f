#!/usr/bin/env bash
# Sets up, builds (Release) and starts the Ondrel waveform editor.
# Any arguments are passed to the editor (for example a wave file to open).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DONDREL_BENCH=OFF >/dev/null
cmake --build build/release
if [ -x build/release/bin/Ondrel ]; then
  exec build/release/bin/Ondrel "$@"
fi
echo "Built the Ondrel libraries in build/release/bin; the editor program itself is not part of this build yet."
