#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Runs as root, or through sudo when it is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config g++
  libsdl2-dev libasound2-dev libsqlite3-dev libpng-dev libx11-dev libxfixes-dev
  libfreetype-dev librsvg2-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xfonts-base xdotool x11-utils imagemagick hyperfine time sqlite3 openbox wmctrl
  util-linux dpkg-dev
  lintian appstream man-db file
  emscripten chromium nodejs tcl ninja-build zip
  firefox-esr
  g++-mingw-w64-x86-64-posix wine wine64
)
# The browser tests' npm: Debian's, unless the installed node brings its own.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
