#!/usr/bin/env bash
# Pictures of the system setup dialog, each tab in English and in Japanese,
# on a started program with the shipped models (SG4100 over NI GPIB):
#   docs/setup-dialog-{system,unit,waveform,oscillator}-{en,ja}.png
#
# Run from the top of the source tree after configuring build/release:
#     docs/make-setup-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release -j4 -t setup_screenshots >/dev/null
tool=$PWD/build/release/program/transfer/setup_screenshots
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1200x24" "$tool" "$PWD" "$PWD/docs"
echo "written: docs/setup-dialog-{system,unit,waveform,oscillator}-{en,ja}.png"
