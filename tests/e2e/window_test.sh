#!/usr/bin/env bash
# The real game under Xvfb, driven with xdotool as a player would: the window, the board on the
# screen pixel for pixel, hover, wheel bets, the double-click order and the start-up cue.
BUILD=$1
source "$(dirname "$0")/lib.sh"

start_display
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"

# The window: caption and a 400 x 600 client area.
geometry=$(xwininfo -id "$GAME_WIN")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 400 ] && [ "$height" = 600 ] || fail "client area is ${width} x ${height}, not 400 x 600"
# No window manager runs here, so the outer corner is the client's: (192, 114).
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[ "$left,$top" = "192,114" ] || fail "the window stands at $left,$top, not 192,114"
# Always on top, and a fixed size the window manager is asked to keep.
state=$(xprop -id "$GAME_WIN" _NET_WM_STATE)
grep -q _NET_WM_STATE_ABOVE <<<"$state" || fail "the window is not kept on top: $state"
hints=$(xprop -id "$GAME_WIN" WM_NORMAL_HINTS)
grep -q "minimum size: 400 by 600" <<<"$hints" && grep -q "maximum size: 400 by 600" <<<"$hints" ||
  fail "the window's size is not fixed: $hints"

# The first frame: the start values, nothing lit.
expect_frame "$WORK/start.png"
assert_screen "$WORK/start.png" "first frame"

# The cursor: the standard arrow from the start, before the pointer has crossed any button,
# not the root window's X-shaped cursor (no window manager here sets another).
probe=$BUILD/tests/cursor_probe
[ -x "$probe" ] || fail "no $probe (it needs the XFIXES headers, see scripts/setup.sh)"
xdotool mousemove 1010 760
sleep 0.2
root_cursor=$("$probe") || fail "cannot read the cursor"
xdotool mousemove --window "$GAME_WIN" 200 200
sleep 0.2
first_cursor=$("$probe")
[ "$first_cursor" != "$root_cursor" ] || fail "the board shows the root's cursor ($root_cursor)"

# Hover over start lights it; moving off puts it out.
xdotool mousemove --window "$GAME_WIN" 300 570
expect_frame "$WORK/hover.png" mouse_x=300 mouse_y=570
assert_screen "$WORK/hover.png" "start button under the pointer"
hand_cursor=$("$probe")
[ "$hand_cursor" != "$first_cursor" ] || fail "no hand over the start button ($hand_cursor)"
xdotool mousemove --window "$GAME_WIN" 374 570
expect_frame "$WORK/edge.png" mouse_x=374 mouse_y=570
assert_screen "$WORK/edge.png" "pointer on the start region's right bound"
arrow_cursor=$("$probe")
[ "$arrow_cursor" = "$first_cursor" ] ||
  fail "the first cursor ($first_cursor) is not the arrow shown off the buttons ($arrow_cursor)"

# Wheel over slot 3: the first notch clears the (empty) table, the next two stake 1 each.
xdotool mousemove --window "$GAME_WIN" 130 510
for _ in 1 2 3; do xdotool click 5; sleep 0.1; done
expect_frame "$WORK/bets.png" mouse_x=130 mouse_y=510 credits=4998 bets=0,0,2,0,0,0,0,0
assert_screen "$WORK/bets.png" "two wheel bets on slot 3"
[ "$(grep -c '^cue R_4$' "$GAME_LOG")" = 2 ] || fail "each wheel bet on slot 3 plays R_4 once"

# A left double-click raises down, up, double-click, down, up in that order.
xdotool mousemove --window "$GAME_WIN" 200 200
: >"$WORK/mark"
before=$(wc -l <"$GAME_LOG")
xdotool click --repeat 2 --delay 80 1
sleep 0.3
order=$(tail -n +"$((before + 1))" "$GAME_LOG" | grep -E '^(down|up|dblclick)' | tr '\n' ' ')
[ "$order" = "down 200,200 up 200,200 dblclick down 200,200 up 200,200 " ] ||
  fail "double-click order was: $order"

# A left drag's release arrives outside the window; a right drag's does not.
before=$(wc -l <"$GAME_LOG")
for b in 1 3; do
  xdotool mousemove --window "$GAME_WIN" 200 200 mousedown "$b"
  xdotool mousemove --window "$GAME_WIN" -- -30 300 mouseup "$b"
  sleep 0.2
done
drags=$(tail -n +"$((before + 1))" "$GAME_LOG" | grep -E '^(down|up)' | tr '\n' ' ')
[ "$drags" = "down 200,200 up -30,300 down 200,200 " ] || fail "drag events were: $drags"

# The start-up cue: requested once, and its samples reached the audio device.
grep -qx 'cue R_21' "$GAME_LOG" || fail "the start-up cue was not requested"
sleep 0.5
# The first 2000 samples, after the 44-byte header (no early-closing reader in the pipe).
want=$(head -c 2044 "$BUILD/cues/R_21.wav" | tail -c 2000 | od -An -tx1 -v | tr -d ' \n')
got=$(od -An -tx1 -v "$WORK/audio.raw" | tr -d ' \n')
[[ "$got" == *"$want"* ]] || fail "the captured audio does not hold the start-up cue"

kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""
echo "window test passed"
