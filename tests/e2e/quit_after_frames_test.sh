#!/usr/bin/env bash
# FRUIT_MACHINE_QUIT_AFTER_FRAMES as the manual page gives it: a whole number n above 0 ends the
# game with status 0 right after its n-th frame; the board is drawn again only when it changes,
# so an idle board shows one frame and the second comes with a move of the pointer; any other
# value is ignored and the game plays on until it is closed.
BUILD=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
start_display
export SDL_AUDIODRIVER=dummy
mkdir -p "$WORK/run"
cp "$BUILD/res.asdb" "$WORK/run/"
failures=0
case_fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# 1: the first frame, then status 0 with nothing said (20 s is only a bound against a hang).
status=0
(cd "$WORK/run" && exec env FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 timeout 20 "${GAME_CMD[@]}") \
  2>"$WORK/one.err" || status=$?
[ "$status" = 0 ] || case_fail "with 1 the game ended with status $status (124: it did not end)"
[ ! -s "$WORK/one.err" ] || case_fail "with 1 the game said: $(head -c 400 "$WORK/one.err")"

# "value|what follows the window's first frame": idle, the game must still run a second later.
cases=(
  '2|a pointer move: the second frame ends it'
  '0|ignored'
  '-1|ignored'
  'abc|ignored'
  '1x|ignored'
  ' 1|ignored'
  '|ignored'
)
for c in "${cases[@]}"; do
  value=${c%%|*}
  what=${c#*|}
  GAME_LOG="$WORK/game.log"
  start_game_in "$WORK/run" FRUIT_MACHINE_QUIT_AFTER_FRAMES="$value" ||
    { case_fail "'$value': no window appeared"; continue; }
  sleep 1
  if ! kill -0 "$GAME_PID" 2>/dev/null; then
    wait_game
    case_fail "'$value': the game ended (status $GAME_STATUS) on an idle board after its first frame"
    continue
  fi
  if [ "$what" = ignored ]; then
    stop_game
    [ "$GAME_STATUS" = 0 ] || case_fail "'$value': closing the game gave status $GAME_STATUS"
  else
    point_at 200 300  # (not where the pointer was: the board shows where it is)
    wait_game
    [ "$GAME_STATUS" = 0 ] ||
      case_fail "'$value': after the pointer moved the game gave status $GAME_STATUS (hung: it went on)"
  fi
done
[ "$failures" = 0 ] || exit 1
echo "quit-after-frames test passed: $((${#cases[@]} + 1)) cases"
