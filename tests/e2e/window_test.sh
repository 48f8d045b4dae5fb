#!/usr/bin/env bash
# The real game under Xvfb, driven with xdotool as a player would: the window, the board on the
# screen pixel for pixel, hover, wheel bets, the double-click order and the start-up cue. The
# same script tests the Windows build under Wine (see lib.sh), at 96 and 192 dots an inch.
BUILD=$1
source "$(dirname "$0")/lib.sh"

start_display
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(game_path "$WORK/audio.raw")"

# The window: caption and a 400 x 600 client area (at 192 dots an inch, 800 x 1200 pixels).
geometry=$(xwininfo -id "$GAME_WIN")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
want_size="$((400 * SCALE)) x $((600 * SCALE))"
[ "$width x $height" = "$want_size" ] || fail "client area is $width x $height, not $want_size"
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
if [ "$GAME_OS" = windows ]; then
  # Wine without a window manager draws no frame: its X window is the client area alone, placed
  # where Windows puts the client of a window whose outer corner is at (192, 114) (in pixels at
  # 192 dots an inch, (384, 228)), below Wine's caption and beside its border.
  corner_x=$((192 * SCALE)) corner_y=$((114 * SCALE))
  [ "$left" -gt "$corner_x" ] && [ "$left" -le $((corner_x + 12 * SCALE)) ] &&
    [ "$top" -gt "$corner_y" ] && [ "$top" -le $((corner_y + 40 * SCALE)) ] ||
    fail "the client area stands at $left,$top, not just inside an outer corner at $corner_x,$corner_y"
  note "Wine, no window manager: the client area stands at $left,$top: a border of" \
    "$((left - corner_x)) and a caption of $((top - corner_y)) pixels from the outer corner" \
    "$corner_x,$corner_y, which X does not show"
else
  # No window manager runs here, so the outer corner is the client's: (192, 114).
  [ "$left,$top" = "192,114" ] || fail "the window stands at $left,$top, not 192,114"
fi
# Always on top, and a fixed size the window manager is asked to keep.
state=$(xprop -id "$GAME_WIN" _NET_WM_STATE)
if grep -q _NET_WM_STATE_ABOVE <<<"$state"; then
  :
elif [ "$GAME_OS" = windows ]; then
  # Wine asks a window manager for it; with none running, nobody sets the X property.
  note "Wine, no window manager: always-on-top is not visible from X here ($state)"
else
  fail "the window is not kept on top: $state"
fi
hints=$(xprop -id "$GAME_WIN" WM_NORMAL_HINTS)
grep -q "minimum size: $((400 * SCALE)) by $((600 * SCALE))" <<<"$hints" &&
  grep -q "maximum size: $((400 * SCALE)) by $((600 * SCALE))" <<<"$hints" ||
  fail "the window's size is not fixed: $hints"

# The first frame: the start values, nothing lit.
expect_frame "$WORK/start.png"
assert_screen "$WORK/start.png" "first frame"

# Hover over start lights it; moving off puts it out.
point_at 300 570
expect_frame "$WORK/hover.png" mouse_x=300 mouse_y=570
assert_screen "$WORK/hover.png" "start button under the pointer"
point_at 374 570
expect_frame "$WORK/edge.png" mouse_x=374 mouse_y=570
assert_screen "$WORK/edge.png" "pointer on the start region's right bound"

# Wheel over slot 3: the first notch clears the (empty) table, the next two stake 1 each.
point_at 130 510
for _ in 1 2 3; do xdotool click 5; sleep 0.1; done
expect_frame "$WORK/bets.png" mouse_x=130 mouse_y=510 credits=4998 bets=0,0,2,0,0,0,0,0
assert_screen "$WORK/bets.png" "two wheel bets on slot 3"
[ "$(grep -c '^cue R_4$' "$GAME_LOG")" = 2 ] || fail "each wheel bet on slot 3 plays R_4 once"

# A left double-click raises down, up, double-click, down, up in that order.
point_at 200 200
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
  point_at 200 200
  xdotool mousedown "$b"
  point_at -30 300
  xdotool mouseup "$b"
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
