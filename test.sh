#!/usr/bin/env bash
# Sets up, builds and runs every test twice: once in a Release build with
# GCC and once under AddressSanitizer and UndefinedBehaviorSanitizer with
# clang, where every fuzz target is built as ./fuzz.sh builds it and replays
# its saved inputs. So code that only one of the two compilers accepts fails
# here. Fails on any failing test or sanitizer report. Runs as any user: only
# a missing package needs root or sudo (to install it).
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh --tests

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
source tools/sanitizer-env.sh

# Screenshot and X11 tests need a display; everything else is offscreen.
# The X tests take turns, so the display often has no client between two of
# them; an X server resets itself when its last client leaves and refuses a
# client that connects during the reset (a Qt test then aborts at its start).
# -noreset keeps the one server up for the whole run.
xvfb_wrap=()
if command -v xvfb-run >/dev/null; then
  xvfb_wrap=(xvfb-run -a -s "-screen 0 1600x1200x24 -noreset")
fi

# Every test runs here: a test that skips itself (a missing tool, display or
# permission) fails the run as a failing test does.
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  "${xvfb_wrap[@]}" ctest --test-dir "$dir" -j "$jobs" --timeout 600 | tee "$dir/ctest.log"
  if grep -q "The following tests did not run" "$dir/ctest.log"; then
    echo "Tests did not run in $dir (listed above): every test must run." >&2
    return 1
  fi
}

echo "== Release build and tests (GCC)"
run_suite build/release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_BUILD_TYPE=Release -DONDREL_TESTS=ON -DONDREL_BENCH=ON
echo "== Sanitizer build and tests, fuzz targets (clang)"
# Line tables (-g1) are all a sanitizer report needs for its file:line stack;
# full debug information would double the compile and link times. The
# compilers are named, so a build folder made earlier with others is made
# anew with these.
run_suite build/asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DONDREL_SANITIZE=ON -DONDREL_FUZZ=ON -DONDREL_TESTS=ON -DONDREL_BENCH=OFF
