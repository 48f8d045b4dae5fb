# Shared helpers of the window tests: a private Xvfb display, the game in a scratch folder,
# screenshots of its window and pixel comparisons with frames composed by board-frame.
# Sourced by the test scripts; BUILD must point at the build folder.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  [ -n "${GAME_LOG:-}" ] && [ -f "$GAME_LOG" ] && { echo "--- game's stderr:" >&2; cat "$GAME_LOG" >&2; }
  exit 1
}

WORK=$(mktemp -d)
XVFB_PID=""
XVFB_PIDS=()
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  local pid
  for pid in "${XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a free display number and exports DISPLAY; XVFB_PID is its process. The
# screen is 1024 x 768 with the depth $1 (default 24); further arguments go to Xvfb.
start_display() {
  local depth=${1:-24}
  [ $# -gt 0 ] && shift
  local fd_file
  fd_file=$(mktemp "$WORK/displayfd.XXXXXX")
  exec 9>"$fd_file"
  Xvfb -displayfd 9 -screen 0 "1024x768x$depth" -nolisten tcp "$@" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  XVFB_PIDS+=("$XVFB_PID")
  exec 9>&-
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  [ -s "$fd_file" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$fd_file")"
}

# Starts the game from a scratch folder holding a copy of the archive; sets GAME_PID, GAME_WIN.
start_game() {
  mkdir -p "$WORK/run"
  cp "$BUILD/res.asdb" "$WORK/run/"
  GAME_LOG="$WORK/game.log"
  start_game_in "$WORK/run" FRUIT_MACHINE_TRACE=1 "$@" || fail "no window captioned Form1 appeared"
}

# Writes a screenshot of the game window's client area (RGB, no alpha) to $1.
shot() {
  import -window "$GAME_WIN" "$WORK/raw-shot.png" 2>/dev/null || fail "screenshot failed"
  convert "$WORK/raw-shot.png" -alpha off "png24:$1"
}

# Composes the frame for the given machine fields with board-frame (RGB, no alpha) into $1,
# from the archive FRAME_ARCHIVE (default: the build's).
expect_frame() {
  local out=$1
  shift
  "$BUILD/board-frame" "${FRAME_ARCHIVE:-$BUILD/res.asdb}" "$WORK/expect-raw.png" "$@" ||
    fail "board-frame failed"
  convert "$WORK/expect-raw.png" -alpha off "png24:$out"
}

# Number of pixels that differ between two pictures.
pixel_diff() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# Waits until the screenshot equals the expected frame (frames follow the state within moments).
assert_screen() {
  local expected=$1 what=$2
  screen_is "$expected" && return 0
  cp "$WORK/shot.png" "${ARTIFACTS:-/tmp}/fm-failed-shot.png" 2>/dev/null || true
  fail "$what: $SCREEN_DIFF pixels differ from the composed frame"
}

# Starts the game in folder $1 as it stands (whatever archive it holds, or none), with the
# environment settings that follow; its stderr goes to $GAME_LOG (default $WORK/game.log).
# The game is the command in the array GAME_CMD (default: the build's fruit-machine).
# Sets GAME_PID and GAME_WIN; returns 1, instead of failing the script, when no window appears.
start_game_in() {
  local dir=$1
  shift
  GAME_LOG=${GAME_LOG:-$WORK/game.log}
  GAME_WIN=""
  local cmd=("$BUILD/fruit-machine")
  [ -n "${GAME_CMD+set}" ] && cmd=("${GAME_CMD[@]}")
  (cd "$dir" && exec env "$@" "${cmd[@]}") 2>"$GAME_LOG" &
  GAME_PID=$!
  # This game's own window only (a closed game's may linger a moment), and no pipe into head,
  # whose early exit would fail the search when it lists two.
  local ids
  ids=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$GAME_PID" --name '^Form1$') ||
    return 1
  GAME_WIN=${ids%%$'\n'*}
  [ -n "$GAME_WIN" ] || return 1
  sleep 0.3
}

# Asks the game to end as a closing desktop would (SIGTERM, which SDL turns into a quit) and
# waits for it; GAME_STATUS is its exit status, or "hung" when it was still there after 10 s.
stop_game() {
  [ -n "$GAME_PID" ] || return 0
  kill -TERM "$GAME_PID" 2>/dev/null || true
  wait_game
}

# Waits up to 10 s for the game to end by itself (killing it after that); GAME_STATUS as above.
wait_game() {
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_STATUS=hung
  else
    GAME_STATUS=0
    wait "$GAME_PID" 2>/dev/null || GAME_STATUS=$?
  fi
  GAME_PID=""
}

# As assert_screen, but returns 1 with the count of differing pixels in SCREEN_DIFF, so that a
# table of cases can note the fault and go on to the next case.
screen_is() {
  local expected=$1
  SCREEN_DIFF=""
  for _ in $(seq 40); do
    shot "$WORK/shot.png"
    SCREEN_DIFF=$(pixel_diff "$WORK/shot.png" "$expected")
    [ "$SCREEN_DIFF" = "0" ] && return 0
    sleep 0.05
  done
  return 1
}
