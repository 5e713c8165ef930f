#!/usr/bin/env bash
# Sets up, builds (Release) and starts the Ondrel waveform editor.
# Any arguments are passed to the editor (for example a wave file to open).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release
if [ -x build/release/bin/Ondrel ]; then
  exec build/release/bin/Ondrel "$@"
fi
echo "The build did not produce build/release/bin/Ondrel" >&2
exit 1
