#!/usr/bin/env bash
# Pictures of printing: the print dialog in English and in Japanese, opened
# as from the create dialog (margins editable), and the first pages of the
# printouts, printed to PDF and rendered at 100 dpi:
#   docs/print-dialog-en.png, docs/print-dialog-ja.png, docs/printer-setup.png,
#   docs/wave-printout.png,
#   docs/create-list-page1.png, docs/create-list-page2.png,
#   docs/system-setup.png, docs/pwf-list-ja.png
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
cp "$work/print-dialog-en.png" "$work/print-dialog-ja.png" "$work/printer-setup.png" docs/
page() {  # $1 pdf, $2 page, $3 output name without .png
  pdftoppm -png -r 100 -f "$2" -l "$2" -singlefile "$work/$1" "docs/$3"
}
page wave-printout.pdf 1 wave-printout
page create-list.pdf 1 create-list-page1
page create-list.pdf 2 create-list-page2
page system-setup.pdf 1 system-setup
page pwf-list-ja.pdf 1 pwf-list-ja
echo "written: docs/print-dialog-{en,ja}.png docs/printer-setup.png docs/wave-printout.png docs/create-list-page{1,2}.png" \
  "docs/system-setup.png docs/pwf-list-ja.png"
