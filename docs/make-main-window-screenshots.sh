#!/usr/bin/env bash
# Pictures of the main window just after start, in English and in Japanese:
# docs/main-window-en.png and docs/main-window-ja.png.
#
# Run from the top of the source tree after a Release build:
#     docs/make-main-window-screenshots.sh
# It starts the program on a private Xvfb display (no window manager, so no
# title bar), with a fresh config folder and the shipped model files, grabs
# the window with ImageMagick's import and ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$PWD/build/release/bin/Ondrel
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }

shoot() {  # $1 locale, $2 output file
  local lang=$1 out=$2 config work
  config=$(mktemp -d)
  work=$(mktemp -d)
  cp data/*.SYS data/USBTMC.ID "$work"/
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    cd "$1"
    env -u LC_ALL -u LC_MESSAGES LANG="$2" XDG_CONFIG_HOME="$3" QT_QPA_PLATFORM=xcb "$4" &
    pid=$!
    for _ in $(seq 1 100); do
      id=$(xwininfo -root -tree 2>/dev/null | awk "/Trevan Ondrel/ {print \$1; exit}")
      [ -n "$id" ] && break
      sleep 0.1
    done
    sleep 1  # let the first painting finish
    import -window "$id" "$5"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  ' _ "$work" "$lang" "$config" "$program" "$out"
  rm -rf "$config" "$work"
}

shoot en_US.UTF-8 "$PWD/docs/main-window-en.png"
shoot ja_JP.UTF-8 "$PWD/docs/main-window-ja.png"
echo "written: docs/main-window-en.png docs/main-window-ja.png"
