#!/usr/bin/env bash
# A minute of random play on the real game under Xvfb: moves, presses of all three buttons,
# double-clicks and wheel notches from xdotool. The game must not crash or leak, and it must keep
# answering: every few seconds the start button lights under the pointer within moments.
# FM_MONKEY_SECONDS sets the length (default 60).
BUILD=$1
source "$(dirname "$0")/lib.sh"

seconds=${FM_MONKEY_SECONDS:-60}
start_display
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# The start button's lit picture as the composed frame shows it, to compare crops with.
expect_frame "$WORK/lit.png" mouse_x=320 mouse_y=570
crop="110x33+265+555"
convert "$WORK/lit.png" -crop "$crop" +repage "$WORK/lit-crop.png"

answers() {
  xdotool mousemove --window "$GAME_WIN" 320 570
  for _ in $(seq 40); do
    shot "$WORK/now.png"
    convert "$WORK/now.png" -crop "$crop" +repage "$WORK/now-crop.png"
    [ "$(pixel_diff "$WORK/now-crop.png" "$WORK/lit-crop.png")" = "0" ] && return 0
    sleep 0.05
  done
  return 1
}

RANDOM=20261216
end=$(( $(date +%s) + seconds ))
actions=0
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game died after $actions actions"
  # Half of the moves land on the buttons, where the rules act.
  if (( RANDOM % 2 )); then
    targets=("320 570" "50 572" "115 572" "35 520" "80 520" "130 520" "175 520" "222 520"
             "270 520" "316 520" "364 520")
    pos=${targets[RANDOM % ${#targets[@]}]}
  else
    pos="$(( RANDOM % 440 - 20 )) $(( RANDOM % 640 - 20 ))"
  fi
  # shellcheck disable=SC2086
  xdotool mousemove --window "$GAME_WIN" -- $pos
  case $(( RANDOM % 10 )) in
    0|1|2) xdotool click --repeat $(( RANDOM % 5 + 1 )) --delay 5 5 ;;
    3) xdotool click 4 ;;
    4|5) xdotool click 1 ;;
    6) xdotool click 3 ;;
    7) xdotool click 2 ;;
    8) xdotool click --repeat 2 --delay 60 1 ;;
    9) xdotool mousedown 1; xdotool mousemove_relative -- -300 200
       xdotool mouseup 1 ;;
  esac
  actions=$((actions + 1))
  if (( actions % 150 == 0 )); then
    answers || fail "the window stopped answering after $actions actions"
  fi
done
answers || fail "the window stopped answering at the end"

# A clean end: SIGTERM closes the game like its close button; sanitizer builds check for leaks
# at that exit.
kill -TERM "$GAME_PID"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" = 0 ] || fail "the game exited with status $status"
if grep -E 'AddressSanitizer|LeakSanitizer|runtime error:' "$GAME_LOG" >/dev/null; then
  fail "the sanitizers reported a fault"
fi
echo "monkey test passed: $actions actions in ${seconds} s"
