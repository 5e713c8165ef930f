#!/usr/bin/env bash
# The interpolation dialog open beside the main window, with seven points,
# the wave filled periodically through them and point 3 selected (red), in
# English and in Japanese: docs/interpolation-en.png, interpolation-ja.png.
#
# Run from the top of the source tree after a Release build:
#     docs/make-interpolation-screenshots.sh
# The pictures come from the screenshot test on the real windows, drawn on a
# private Xvfb display; the test writes them when
# ONDREL_SPLINE_SCREENSHOT_DIR names a folder.
set -euo pipefail
cd "$(dirname "$0")/.."
test=$PWD/build/release/program/create/create_spline_screenshot_test
[ -x "$test" ] || { echo "build first: $test is missing" >&2; exit 1; }
ONDREL_SPLINE_SCREENSHOT_DIR=$PWD/docs QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1200x24" "$test" --gtest_filter='Languages/SplineScreenshot.*'
echo "written: docs/interpolation-en.png docs/interpolation-ja.png"
