#!/usr/bin/env bash
# Remakes every picture under docs/: each window of the editor in English
# (-en) and in Japanese (-ja), and the first pages of the printouts.
#
# Run from anywhere in the source tree:
#     docs/make-screenshots.sh           # every picture
#     docs/make-screenshots.sh print     # only some groups (names below)
# Groups: main boxes create calc interpolation pwf files busy setup print placement
#
# It configures build/release when needed, builds only the programs that
# take the pictures (-j4), and runs each on its own private Xvfb display
# (1600x1200, no window manager: the pictures have no title bars, and the
# tests check the titles on the windows themselves). The pictures are Qt's
# own grabs of the windows, so they show what the user sees whatever the
# X server's grabbing does. The placement group is the exception: its test
# starts its own display with openbox and grabs the whole screen, title bars
# and all. Needs xvfb (xvfb-run), poppler-utils (pdftoppm), openbox and
# qt6-translations-l10n (Qt's own labels in Japanese).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=$top/build/release
docs=$top/docs

all_groups=(main boxes create calc interpolation pwf files busy setup print placement)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=("${all_groups[@]}")
for g in "${groups[@]}"; do
  [[ " ${all_groups[*]} " == *" $g "* ]] || { echo "unknown group: $g (one of: ${all_groups[*]})" >&2; exit 2; }
done

for tool in xvfb-run pdftoppm; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb poppler-utils)" >&2; exit 1; }
done

# Every group: the programs it needs built.
declare -A targets=(
  [main]="main_window_screenshot_test main_view_test"
  [boxes]="core_texts_screenshot_test"
  [create]="create_screenshot_test"
  [calc]="calc_elastic_screenshot_test"
  [interpolation]="create_spline_screenshot_test"
  [pwf]="create_pwf_dialog_screenshot_test"
  [files]="files_screenshot_test"
  [busy]="transfer_busy_screenshot_test"
  [setup]="setup_screenshots"
  [print]="print_screenshots"
  [placement]="program_window_placement_test"
)
needed=(Ondrel)
for g in "${groups[@]}"; do read -ra t <<<"${targets[$g]}"; needed+=("${t[@]}"); done

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
# The picture programs are test programs: a tree that run.sh configured for
# the editor alone gets them back.
grep -q '^ONDREL_TESTS:BOOL=ON' "$build/CMakeCache.txt" || cmake -S "$top" -B "$build" -DONDREL_TESTS=ON >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --build "$build" -j4 -t "${needed[@]}" >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log" >&2
  echo "the build failed" >&2
  exit 1
}

# The pictures use the fonts a fresh install has (DejaVu for the English
# "Arial", Noto CJK for Japanese), whatever other fonts this machine holds:
# a metric clone of Arial installed by some other package would make the
# English pictures narrower than most users see them.
cat >"$scratch/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont>
    <acceptfont>
      <glob>/usr/share/fonts/truetype/dejavu/*</glob>
      <glob>/usr/share/fonts/opentype/noto/*</glob>
      <glob>/usr/share/fonts/truetype/noto/*</glob>
    </acceptfont>
    <rejectfont>
      <glob>*.ttf</glob><glob>*.ttc</glob><glob>*.otf</glob><glob>*.pfb</glob><glob>*.t1</glob><glob>*.pcf*</glob>
    </rejectfont>
  </selectfont>
  <cachedir>$scratch/fontcache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE=$scratch/fonts.conf

# Runs one picture-taking program on a private X display, with a fresh
# settings folder and no print server asked: `shoot <program> [args...]`.
shoot() {
  rm -rf "$scratch/config"
  mkdir -p "$scratch/config"
  echo "== ${1#"$build"/}" >&2
  env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 XDG_CONFIG_HOME="$scratch/config" \
    CUPS_SERVER=/nonexistent/cups.sock QT_QPA_PLATFORM=xcb ONDREL_SCREENSHOT_DIR="${ONDREL_SCREENSHOT_DIR:-$docs}" \
    xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$@" >"$scratch/log" 2>&1 || {
    cat "$scratch/log" >&2
    echo "failed: $*" >&2
    exit 1
  }
}

for g in "${groups[@]}"; do
  case $g in
    main)  # main-window, digital-view, about-box; wave-view-zoomed-sine
      shoot "$build/program/window/main_window_screenshot_test"
      shoot "$build/program/window/main_view_test" --gtest_filter=MainViewTest.ZoomedSineScreenshot
      ;;
    boxes)  # error-box, caution-box
      shoot "$build/program/core/core_texts_screenshot_test" ;;
    create)  # create-dialog-*, create-page-ok-main-window-en
      shoot "$build/program/create/create_screenshot_test" ;;
    calc)  # create-dialog-operand, calc-dialog, elastic-dialog and the main window after them
      shoot "$build/program/create/calc_elastic_screenshot_test" ;;
    interpolation)  # interpolation, interpolation-refused
      shoot "$build/program/create/create_spline_screenshot_test" --gtest_filter='Languages/SplineScreenshot.*' ;;
    pwf)  # pwf-dialog
      shoot "$build/program/create/create_pwf_dialog_screenshot_test" ;;
    files)  # file-dialogs/{open,save-as,import}-dialog
      mkdir -p "$docs/file-dialogs"
      ONDREL_SCREENSHOT_DIR=$docs/file-dialogs shoot "$build/program/files/files_screenshot_test" ;;
    busy)  # busy-window
      shoot "$build/program/transfer/transfer_busy_screenshot_test" ;;
    setup)  # setup-dialog-{system,unit,waveform,oscillator}
      shoot "$build/program/transfer/setup_screenshots" "$top" "$docs" ;;
    placement)  # window-placement-*: the tools on a first start, under a window manager (openbox)
      shoot "$build/bin/program_window_placement_test" --gtest_filter=WindowPlacement.FirstStartPictures ;;
    print)  # print-dialog, printer-setup, and the printouts rendered at 100 dpi
      mkdir -p "$scratch/print"
      shoot "$build/program/print/print_screenshots" "$scratch/print"
      cp "$scratch/print/"{print-dialog,printer-setup,font-dialog}-{en,ja}.png "$docs/"
      page() { pdftoppm -png -r 100 -f "$2" -l "$2" -singlefile "$scratch/print/$1" "$docs/$3"; }
      page wave-printout.pdf 1 wave-printout
      page create-list.pdf 1 create-list-page1
      page create-list.pdf 2 create-list-page2
      page system-setup.pdf 1 system-setup
      page pwf-list-ja.pdf 1 pwf-list-ja
      ;;
  esac
done
echo "pictures remade under docs/: ${groups[*]}"
