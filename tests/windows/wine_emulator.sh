#!/usr/bin/env bash
# Runs a Windows test program under Wine, quietly: the cross build's test emulator.
#
#   wine_emulator.sh PREFIX program.exe [args...]   runs it in the Wine prefix PREFIX
#   wine_emulator.sh --fresh PREFIX                 makes PREFIX anew (before a test run)
#   wine_emulator.sh --remove PREFIX                ends its Wine server and removes it
#
# Mono's and Gecko's installers and Wine's ALSA driver are switched off; Wine's own messages
# are silenced, so what a test prints is all there is.
set -euo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv="
case $1 in
  --fresh)
    export WINEPREFIX=$2
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    env -u DISPLAY wineboot -i >/dev/null 2>&1
    wineserver -w
    echo "fresh Wine prefix in $WINEPREFIX"
    ;;
  --remove)
    export WINEPREFIX=$2
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    # A Wine process on its way out may still write into the prefix (the registry, saved at
    # exit) a moment after the server has gone: a removal that raced it is tried again. The
    # test's verdict is already given, so a prefix that stays is reported, not failed.
    for _ in 1 2 3 4 5; do
      rm -rf "$WINEPREFIX" 2>/dev/null && break
      sleep 1
    done
    [ ! -e "$WINEPREFIX" ] || echo "NOTE: could not remove the Wine prefix $WINEPREFIX" >&2
    ;;
  *)
    export WINEPREFIX=$1
    shift
    # No display: the unit tests open no window, and Wine then tries none.
    exec env -u DISPLAY wine "$@"
    ;;
esac
