#!/usr/bin/env bash
# Sets up, builds (Release) and starts the Ondrel waveform editor: only the
# editor, its libraries, plug-ins and shipped data, none of the tests.
# Any arguments are passed to the editor (for example a wave file to open); a
# relative path names a file from the folder run.sh was started in.
set -euo pipefail
arguments=()
for a in "$@"; do
  case $a in
    /* | -*) arguments+=("$a") ;;
    *) arguments+=("$PWD/$a") ;;
  esac
done
cd "$(dirname "$0")"
./tools/setup-deps.sh
# The same compilers as ./test.sh names for this folder, so that neither
# makes the other build everything anew.
cmake -S . -B build/release -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=Release -DONDREL_TESTS=OFF >/dev/null
cmake --build build/release
if [ -x build/release/bin/Ondrel ]; then
  exec build/release/bin/Ondrel "${arguments[@]}"
fi
echo "The build did not produce build/release/bin/Ondrel" >&2
exit 1
