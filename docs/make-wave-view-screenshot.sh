#!/usr/bin/env bash
# The main window's wave view with a sine zoomed 1:8 across and 1:2 up,
# scrolled to sample 16000, markers A at 20000 and B at 52000:
# docs/wave-view-zoomed-sine.png.
#
# Run from the top of the source tree after a Release build:
#     docs/make-wave-view-screenshot.sh
# The picture comes from the wave-view test on the real window, drawn
# offscreen; the test writes it when ONDREL_VIEW_SCREENSHOT names a file.
set -euo pipefail
cd "$(dirname "$0")/.."
test=$PWD/build/release/program/window/main_view_test
[ -x "$test" ] || { echo "build first: $test is missing" >&2; exit 1; }
ONDREL_VIEW_SCREENSHOT=$PWD/docs/wave-view-zoomed-sine.png LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  "$test" --gtest_filter=MainViewTest.ZoomedSineScreenshot
echo "written: docs/wave-view-zoomed-sine.png"
