#!/usr/bin/env bash
# Pictures of printing: the print dialog in English and in Japanese, opened
# as from the create dialog (margins editable), and the first page of a
# waveform printout (a sine with noise over its last quarter, at zoom 1)
# printed to PDF and rendered at 100 dpi:
#   docs/print-dialog-en.png, docs/print-dialog-ja.png, docs/wave-printout.png
#
# Run from the top of the source tree after configuring build/release:
#     docs/make-print-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release -j4 -t print_screenshots >/dev/null
tool=$PWD/build/release/program/print/print_screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No print server is asked: output goes to a PDF file only.
CUPS_SERVER=/nonexistent/cups.sock XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1200x24" "$tool" "$work"
cp "$work/print-dialog-en.png" "$work/print-dialog-ja.png" docs/
pdftoppm -png -r 100 -f 1 -l 1 -singlefile "$work/wave-printout.pdf" docs/wave-printout
echo "written: docs/print-dialog-en.png docs/print-dialog-ja.png docs/wave-printout.png"
