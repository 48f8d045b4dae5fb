#!/usr/bin/env bash
# The Windows build's figures under Wine, beside the Linux build's in the same run, under Xvfb:
# start to first presented frame (hyperfine), how late a lamp run's ticks come, and the size
# of the release zip. Run through the Wine harness, which makes a fresh prefix:
#
#   bash tests/e2e/under_wine.sh bench/figures_wine.sh build-windows build 96 [ZIP]
#
# Prints a Markdown table.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
ZIP=${2:+$(realpath "$2")}
bash "$here/../scripts/setup.sh" bench >&2
source "$here/../tests/e2e/lib.sh"
source "$here/lamp_run.sh"
NATIVE_GAME=$TOOLS/fruit-machine
WINE_GAME=("${GAME_CMD[@]}")

start_display
cd "$BUILD"
export SDL_AUDIODRIVER=dummy
# A Windows machine has its session running already: the Wine server stays between runs.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true

hyperfine --warmup 3 --runs 20 --export-json "$WORK/start.json" -N \
  "env FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 $NATIVE_GAME" \
  "env FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 ${WINE_GAME[*]}" >/dev/null
read -r linux_ms wine_ms < <(awk -F'[:,]' '/"mean"/ {printf "%s ", $2 * 1000} END {print ""}' "$WORK/start.json")

lateness() { # one lamp run of the game started by GAME_CMD; sets LATE
  start_game
  measure_lamp_run
  stop_game
  LATE="mean $LAMP_MEAN_MS ms, worst $LAMP_WORST_MS ms ($LAMP_TICKS ticks; run length $LAMP_LENGTH_MS ms off)"
}
GAME_CMD=("$NATIVE_GAME") GAME_OS=posix
lateness
linux_late=$LATE
GAME_CMD=("${WINE_GAME[@]}") GAME_OS=windows
lateness
wine_late=$LATE

cat <<TABLE
| figure | Windows build under Wine | Linux build, same run | ratio or goal |
|---|---|---|---|
| start to first presented frame | ${wine_ms%.*} ms | ${linux_ms%.*} ms | $(awk -v a="$wine_ms" -v b="$linux_ms" 'BEGIN {printf "%.2f x", a / b}') |
| lamp run tick lateness | $wine_late | $linux_late | goal mean < 1 ms, worst < 3 ms |
TABLE
if [ -n "$ZIP" ]; then
  echo "| release zip | $(stat -c %s "$ZIP") bytes ($(basename "$ZIP")) | | |"
fi
