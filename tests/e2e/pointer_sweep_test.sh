#!/usr/bin/env bash
# At the scales Windows offers between 100 % and 200 % (under Wine, tests/e2e/under_wine.sh
# with 120, 144, 168 or 192 dots an inch) a press lands on the board pixel drawn under the
# pointer: presses on every screen pixel of a row through the eight bet buttons and of a column
# through slot 8's first inside column and its button's top and bottom edges; the board pixel
# each press reports (the game's trace) must have the colour the screen shows at the pressed
# pixel, and the window must be the board scaled to the display's size.
BUILD=$1
dpi=${GAME_DPI:-96}
# lib.sh knows the screens of 96 and 192 dots an inch; every window here fits the larger one.
export GAME_DPI=192
source "$(dirname "$0")/lib.sh"
[ "$GAME_OS" = windows ] || fail "this test is for the Windows build under Wine (under_wine.sh)"

# The window's size as the game makes it: the board's, times dpi/96, rounded.
w=$(((400 * dpi + 48) / 96)) h=$(((600 * dpi + 48) / 96))

start_display
start_game SDL_AUDIODRIVER=dummy
size=$(xwininfo -id "$GAME_WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "${w}x$h" ] || fail "at $dpi dots an inch the client area is $size, not ${w}x$h"

# The screen before any press, with the pointer never over the board (no highlight), and the
# board as board-frame composes it, one pixel a board pixel.
shot "$WORK/shot.png"
"$TOOLS/board-frame" "$BUILD/res.asdb" "$WORK/board-raw.png" || fail "board-frame failed"
convert "$WORK/board-raw.png" -alpha off "png24:$WORK/board.png"

# Colours as "x,y #RRGGBB", one pixel a line.
colours() {
  convert "$1" -depth 8 txt:- |
    awk 'NR > 1 && match($0, /#[0-9A-Fa-f]+/) { c = substr($0, RSTART + 1, RLENGTH - 1); sub(/:$/, "", $1); print $1, c }'
}
colours "$WORK/shot.png" >"$WORK/shot.txt"
colours "$WORK/board.png" >"$WORK/board.txt"

# The presses: a row through the bet buttons, and a column through slot 8's first inside
# column from above the bet buttons down to above the START button (a press there would start
# a run).
row=$(((519 * dpi) / 96))
col=$(((345 * dpi + dpi / 2) / 96))
first_row=$(((470 * dpi) / 96)) last_row=$(((550 * dpi) / 96))
: >"$WORK/presses"
for x in $(seq 0 $((w - 1))); do echo "$x $row" >>"$WORK/presses"; done
for y in $(seq "$first_row" "$last_row"); do echo "$col $y" >>"$WORK/presses"; done
# The press the fault was found with: at 125 %, screen (431, 649) shows slot 8's (345, 519).
[ "$dpi" = 120 ] && echo "431 649" >>"$WORK/presses"
n=$(wc -l <"$WORK/presses")
awk -v win="$GAME_WIN" '{ print "mousemove --window " win " " $1 " " $2; print "click 3" }' \
  "$WORK/presses" >"$WORK/presses.xdo"
before=$(grep -c '^down ' "$GAME_LOG" || true)
xdotool "$WORK/presses.xdo"
for _ in $(seq 300); do
  [ $(($(grep -c '^down ' "$GAME_LOG" || true) - before)) -ge "$n" ] && break
  sleep 0.1
done
grep '^down ' "$GAME_LOG" | tail -n +"$((before + 1))" | sed 's/^down //; s/,/ /' >"$WORK/landed"
[ "$(wc -l <"$WORK/landed")" = "$n" ] ||
  fail "$n presses, but the game reported $(wc -l <"$WORK/landed") (every pixel pressed is in the client area)"

# Each press: the screen's colour at the pixel pressed against the board's at the pixel the game
# reported.
paste -d' ' "$WORK/presses" "$WORK/landed" | awk '
  FILENAME == ARGV[1] { split($1, p, ","); shot[p[1] "," p[2]] = $2; next }
  FILENAME == ARGV[2] { split($1, p, ","); board[p[1] "," p[2]] = $2; next }
  {
    presses++
    seen = shot[$1 "," $2]; got = board[$3 "," $4]
    if (seen == "" || got == "" || seen != got) {
      if (bad++ < 5) printf "screen (%d,%d) shows #%s but the press landed on board (%d,%d), which is #%s\n", $1, $2, seen, $3, $4, got
    }
  }
  END { printf "%d presses, %d landed on a board pixel of another colour than the one shown\n", presses, bad; exit bad > 0 }
' "$WORK/shot.txt" "$WORK/board.txt" - >"$WORK/verdict" || {
  cat "$WORK/verdict" >&2
  fail "at $dpi dots an inch presses landed off the pixel shown under the pointer"
}
cat "$WORK/verdict"
if [ "$dpi" = 120 ]; then
  [ "$(tail -n1 "$WORK/landed")" = "345 519" ] ||
    fail "at 125 %, screen (431, 649) landed on board $(tail -n1 "$WORK/landed"), not slot 8's (345, 519)"
fi
stop_game
echo "pointer sweep test passed at $dpi dots an inch"
