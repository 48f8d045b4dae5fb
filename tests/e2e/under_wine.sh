#!/usr/bin/env bash
# Runs one of the window tests against the Windows build under Wine:
#
#   bash tests/e2e/under_wine.sh SCRIPT WINDOWS_BUILD NATIVE_BUILD [LOGPIXELS] [ARGS...]
#
# SCRIPT (window_test, bad_input_display_test, ..., or a path such as bench/figures_wine.sh) gets
# the Windows build folder (res.asdb, cues/) and ARGS; a node test file (*.test.js, such as
# tests/e2e/bad_input/headless.test.js) runs under node's test runner with FM_BUILD set to that
# folder and ARGS before it (--test-name-pattern=... picks cases). Either starts the game through
# Wine in a fresh prefix of its own, with Mono's and Gecko's
# installers and Wine's ALSA driver switched off; board-frame, asdb and mkfont come from the
# native build. LOGPIXELS (default 96) is the display's dots per inch set in that prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$1
build=$(cd "$2" && pwd)
native=$(cd "$3" && pwd)
dpi=${4:-96}
shift $(($# < 4 ? $# : 4))
command -v wine >/dev/null || { echo "FAIL: wine is not installed (scripts/setup.sh windows)" >&2; exit 1; }

WINEPREFIX=$(mktemp -d)/prefix
export WINEPREFIX
emulator=$here/../windows/wine_emulator.sh
cleanup() {
  bash "$emulator" --remove "$WINEPREFIX"
  rmdir "$(dirname "$WINEPREFIX")" 2>/dev/null || true
}
trap cleanup EXIT
bash "$emulator" --fresh "$WINEPREFIX" >/dev/null || { echo "FAIL: wineboot could not make a prefix" >&2; exit 1; }
bash "$emulator" "$WINEPREFIX" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
  /d "$dpi" /f >/dev/null 2>&1 || { echo "FAIL: could not set LogPixels to $dpi" >&2; exit 1; }
WINEPREFIX=$WINEPREFIX wineserver -w
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv="

echo "under Wine $(wine --version), prefix $WINEPREFIX, LogPixels $dpi"
export GAME_CMD="wine $build/fruit-machine.exe" TOOLS=$native GAME_OS=windows GAME_DPI=$dpi
if [[ $script == *.test.js ]]; then
  FM_BUILD=$build node --test --test-reporter=spec "$@" "$script"
elif [ -f "$script" ]; then
  bash "$script" "$build" "$@"
else
  bash "$here/$script.sh" "$build" "$@"
fi
