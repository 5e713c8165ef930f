#!/usr/bin/env bash
# Sets up, builds (Release) and starts the Ondrel waveform editor.
# Any arguments are passed to the editor (for example a wave file to open).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh
configure() { cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; }
configure
if ! cmake --build build/release; then
  # Qt's generated code can go stale when new sources arrive with a pull;
  # a clean tree settles that, a real error fails again.
  echo "Build failed; retrying in a clean build tree"
  rm -rf build/release
  configure
  cmake --build build/release
fi
if [ -x build/release/bin/Ondrel ]; then
  exec build/release/bin/Ondrel "$@"
fi
echo "The build did not produce build/release/bin/Ondrel" >&2
exit 1
