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

# The cursor: the standard arrow from the start, before the pointer has crossed any button,
# not the root window's X-shaped cursor (no window manager here sets another).
probe=$TOOLS/tests/cursor_probe
[ -x "$probe" ] || fail "no $probe (it needs the XFIXES headers, see scripts/setup.sh)"
xdotool mousemove "$((1010 * SCALE))" "$((760 * SCALE))"
sleep 0.2
root_cursor=$("$probe") || fail "cannot read the cursor"
point_at 200 200
sleep 0.2
first_cursor=$("$probe")
[ "$first_cursor" != "$root_cursor" ] || fail "the board shows the root's cursor ($root_cursor)"

# Hover over start lights it; moving off puts it out.
point_at 300 570
expect_frame "$WORK/hover.png" mouse_x=300 mouse_y=570
assert_screen "$WORK/hover.png" "start button under the pointer"
hand_cursor=$("$probe")
[ "$hand_cursor" != "$first_cursor" ] || fail "no hand over the start button ($hand_cursor)"
point_at 374 570
expect_frame "$WORK/edge.png" mouse_x=374 mouse_y=570
assert_screen "$WORK/edge.png" "pointer on the start region's right bound"
arrow_cursor=$("$probe")
[ "$arrow_cursor" = "$first_cursor" ] ||
  fail "the first cursor ($first_cursor) is not the arrow shown off the buttons ($arrow_cursor)"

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
  # A player's pace: the press is taken (and a left press captures the pointer) before the
  # drag, and the pointer is outside before the release.
  point_at 200 200
  xdotool mousedown "$b"
  sleep 0.2
  point_at -30 300
  sleep 0.1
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

# ---- A lamp run to its settlement, then a double-up ------------------------------------------
# The draws are the game's own, so each is found by replaying the same presses through the
# headless driver (the same rules) for every possible draw: the cues the game played and then
# its screen, pixel for pixel, must be those of one of them.

# Waits until the game's trace has had no tick for 1.5 s (longer than any gap of a run).
wait_for_settling() {
  local last now
  for _ in $(seq 60); do
    last=$(grep -c '^tick ' "$GAME_LOG" || true)
    sleep 1.5
    now=$(grep -c '^tick ' "$GAME_LOG" || true)
    [ "$last" = "$now" ] && return 0
  done
  fail "the game's timers were still ticking after 90 s"
}
# The cue names the game played after the $2-th trace line $1 (default the first), up to the
# next press.
game_cues() {
  awk -v from="$1" -v nth="${2:-1}" '$0 == from && ++seen == nth {on = 1; next}
    /^down / {on = 0} on && /^cue / {print $2}' "$GAME_LOG" | tr '\n' ' '
}
# Field $2 of the machine state JSON $1 (numbers; bets as a,b,...).
field() {
  local v
  v=$(grep -o "\"$2\":\(\[[-0-9,]*\]\|-\?[0-9]*\)" <<<"$1" | head -n1) || true
  v=${v#*:}
  v=${v#[}
  echo "${v%]}"
}
# board-frame's arguments for a state JSON.
frame_fields() {
  local f out=()
  for f in credits win lamp_pos odds_phase_a odds_phase_b bigsmall_pos mouse_x mouse_y bets; do
    out+=("$f=$(field "$1" "$f")")
  done
  echo "${out[@]}"
}
# Replays SIM_SCRIPT with each draw list "$PREFIX_DRAWS$d" (d from 0 to $1 - 1) and prints the
# draws whose cues between the driver's state lines $2 and $2 + 1 are "$3".
matching_draws() {
  local bound=$1 mark=$2 want=$3 d got
  for d in $(seq 0 $((bound - 1))); do
    got=$("$TOOLS/fruit-sim" --draws "$PREFIX_DRAWS$d" <<<"$SIM_SCRIPT" |
      awk -v m="$mark" '$2 == "state" {n++; next} n == m && $2 == "cue" {print $3}' | tr '\n' ' ')
    [ "$got" = "$want" ] && echo "$d"
  done
  return 0
}

start_game SDL_AUDIODRIVER=dummy
# Two double-clicks: the first clears the (empty) last table, the second bets 99 on every slot.
point_at 200 200
xdotool click --repeat 4 --delay 80 1
sleep 0.5
point_at 300 570
# The same presses for the driver, from the game's own trace of them.
SIM_SCRIPT=$(printf 'move 200 200\n'
  sed -n 's/^down \(.*\),\(.*\)$/down \1 \2/p; s/^up \(.*\),\(.*\)$/up \1 \2/p
    s/^dblclick$/dblclick/p' "$GAME_LOG"
  printf 'move 300 570\nwait 100\nstate\n')
PREFIX_DRAWS=""
# Two draws can sound alike (a run's length and its pay cue repeat round the ring); the screen
# then tells them apart: the settled frame must be the driver's state for one of them (draws
# that differ only in what the screen does not show count as one). Sets DRAW and its state
# STATE, or fails.
settled_state() { # what, the draws whose cues matched, the driver's state line number
  local what=$1 candidates=$2 mark=$3 d st found=""
  [ -n "$candidates" ] || fail "$what: no draw makes the driver play the game's cues"
  sleep 0.3
  shot "$WORK/shot.png"
  for d in $candidates; do
    st=$("$TOOLS/fruit-sim" --draws "$PREFIX_DRAWS$d" <<<"$SIM_SCRIPT" | awk '$2 == "state"' |
      sed -n "$((mark + 1))p")
    # shellcheck disable=SC2046 # the fields are words without spaces
    expect_frame "$WORK/candidate.png" $(frame_fields "$st")
    if [ "$(pixel_diff "$WORK/shot.png" "$WORK/candidate.png")" = 0 ]; then
      found=$d
      STATE=$st
      break
    fi
  done
  [ -n "$found" ] || {
    cp "$WORK/shot.png" "${ARTIFACTS:-/tmp}/fm-failed-shot.png" 2>/dev/null || true
    fail "$what: the screen is not the driver's state for any of the draws $candidates"
  }
  DRAW=$found
}
# Runs until one pays (some lamps pay nothing even with every slot bet); START plays the same
# table again.
runs=0
while :; do
  runs=$((runs + 1))
  [ "$runs" -le 6 ] || fail "six lamp runs in a row paid nothing"
  xdotool click 1
  wait_for_settling
  run_cues=$(game_cues "down 300,570" "$runs")
  [ -n "$run_cues" ] || fail "lamp run $runs played no cue"
  SIM_SCRIPT+=$'\ndown 300 570\nup 300 570\nwait 15000\nstate'
  settled_state "the settled lamp run $runs" "$(matching_draws 24 "$runs" "$run_cues")" "$runs"
  settled=$STATE
  PREFIX_DRAWS+="$DRAW,"
  [ "$(field "$settled" win)" = 0 ] || break
done

# A double-up on SMALL: its draw is found the same way.
point_at 110 570
xdotool click 1
wait_for_settling
double_cues=$(game_cues "down 110,570")
[ -n "$double_cues" ] || fail "the double-up played no cue"
SIM_SCRIPT+=$'\nmove 110 570\ndown 110 570\nup 110 570\nwait 15000\nstate'
settled_state "the settled double-up" "$(matching_draws 4 $((runs + 1)) "$double_cues")" $((runs + 1))
doubled=$STATE
echo "lamp run $runs stopped on lamp $(field "$settled" lamp_pos) paying $(field "$settled" win);" \
  "the double-up left a win of $(field "$doubled" win)"
stop_game
echo "window test passed"
