#!/usr/bin/env bash
# Installs the Debian packages that building and running the editor need,
# only those that are missing; with --tests also those that building and
# running the tests, benchmarks and fuzz targets need. Runs apt-get as
# root, or through sudo.
set -euo pipefail

# The editor: the build tools, Qt, and the fonts of the Japanese editor.
packages=(
  cmake ninja-build g++
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libx11-dev
  fonts-noto-cjk
)
# The tests, benchmarks and fuzz targets: GoogleTest, Google Benchmark,
# the reference libraries they compare with, clang with its linker for the
# sanitizer build and the fuzzers, an X display with a window manager, the
# PDF tools and the locales.
test_packages=(
  clang libclang-rt-14-dev lld pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libgsl-dev libmuparser-dev
  xvfb xauth openbox xdotool poppler-utils locales
)

case ${1:-} in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null; then
  SUDO=(sudo)
else
  echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
