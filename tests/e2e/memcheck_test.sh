#!/usr/bin/env bash
# Memcheck over the game's own code in the optimised build: every recorded script of the
# headless driver (the rules and the timers, leaks included), then the game itself under Xvfb
# for some seconds of play (bets by the wheel, a press on START, the lamp run). Any error
# memcheck reports fails the test; an uninitialised read that the optimiser's reordering of a
# comparison brings back (machine/timers.cpp) is caught here.
#
#   bash tests/e2e/memcheck_test.sh BUILD FIXTURES
BUILD=$(cd "$1" && pwd)
FIXTURES=$(cd "$2" && pwd)
source "$(dirname "$0")/lib.sh"

command -v valgrind >/dev/null || fail "valgrind is not installed (scripts/setup.sh)"
MEMCHECK=(valgrind --tool=memcheck --error-exitcode=99 --num-callers=30)

FAILURES=()
shopt -s nullglob
scripts=("$FIXTURES"/sim_*.txt)
[ ${#scripts[@]} -gt 0 ] || fail "no fixture scripts sim_*.txt in $FIXTURES"
for script in "${scripts[@]}"; do
  name=$(basename "$script" .txt)
  args=$(sed -n 's/^# args: //p' "$script")
  status=0
  # shellcheck disable=SC2086  # the options are meant to split into words
  "${MEMCHECK[@]}" --leak-check=full --errors-for-leak-kinds=definite \
    "$BUILD/fruit-sim" $args <"$script" >/dev/null 2>"$WORK/$name.memcheck" || status=$?
  if [ "$status" = 99 ]; then
    FAILURES+=("fruit-sim $name: memcheck found errors: $(grep -m1 -A8 '== [A-Z]' "$WORK/$name.memcheck")")
  elif [ "$status" != 0 ]; then
    FAILURES+=("fruit-sim $name: exit status $status: $(tail -n5 "$WORK/$name.memcheck")")
  fi
done
echo "fruit-sim: ${#scripts[@]} scripts under memcheck"

# The game: a few seconds of play. Memcheck makes it some thirty times slower, so the waits
# are long; what is checked is only memcheck's verdict.
start_display
mkdir -p "$WORK/run"
cp "$BUILD/res.asdb" "$WORK/run/"
GAME_LOG=$WORK/game.memcheck
(cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy FRUIT_MACHINE_TRACE=1 "${MEMCHECK[@]}" \
  "$BUILD/fruit-machine") 2>"$GAME_LOG" &
GAME_PID=$!
GAME_WIN=""
for _ in $(seq 480); do
  GAME_WIN=$(xdotool search --onlyvisible --pid "$GAME_PID" --name '^Form1$' 2>/dev/null | head -n1 || true)
  [ -n "$GAME_WIN" ] && break
  sleep 0.5
done
[ -n "$GAME_WIN" ] || fail "no window from the game under memcheck in 4 minutes"
sleep 2
point_at 35 520 # the bet button of slot 1
sleep 1
for _ in 1 2 3 4 5; do
  xdotool click 5
  sleep 0.3
done
point_at 320 571 # START
sleep 1
xdotool click 1
sleep 8
stop_game
grep -q '^wheel-down' "$GAME_LOG" || FAILURES+=("the game under memcheck never saw a wheel notch")
grep -q '^down 320,571' "$GAME_LOG" || FAILURES+=("the game under memcheck never saw the press on START")
grep -q '^tick Timer1' "$GAME_LOG" || FAILURES+=("the game under memcheck ran no lamp run")
if [ "$GAME_STATUS" = 99 ]; then
  FAILURES+=("the game: memcheck found errors: $(grep -m1 -A12 '== [A-Z]' "$GAME_LOG")")
elif [ "$GAME_STATUS" != 0 ]; then
  FAILURES+=("the game: exit status $GAME_STATUS: $(tail -n5 "$GAME_LOG")")
fi
grep -q 'ERROR SUMMARY: 0 errors' "$GAME_LOG" || FAILURES+=("the game: memcheck gave no clean summary")

if [ ${#FAILURES[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAILURES[@]}" >&2
  exit 1
fi
echo "memcheck_test: no errors in ${#scripts[@]} scripts and the game's play"
