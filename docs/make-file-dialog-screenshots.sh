#!/usr/bin/env bash
# Pictures of the main window's Open, Save As (WDB) and Import dialogs in
# English and in Japanese: docs/file-dialogs/*-dialog-en.png and -ja.png.
#
# Run from the top of the source tree after a Release build:
#     docs/make-file-dialog-screenshots.sh
# The requests come from the real file commands (File_Open(6), File_Save(6,
# 0), the import with the built plug-ins); Qt's own labels in Japanese need
# Debian's qt6-translations-l10n. Xvfb has no window manager, so no title bar.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release -j4 -t files_screenshot_test
mkdir -p docs/file-dialogs
ONDREL_SCREENSHOT_DIR=$PWD/docs/file-dialogs xvfb-run -a -s "-screen 0 1600x1200x24" \
  build/release/program/files/files_screenshot_test
