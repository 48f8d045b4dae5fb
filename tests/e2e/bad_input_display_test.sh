#!/usr/bin/env bash
# The game against bad input on a display: a board of keys differing only in case, no audio
# device, the archive replaced under the running game, screens of 8 to 30 bits, the error box
# with and without X core fonts, and under Wine the system's message box. Each case must show
# what it should or one clear message, never crash or hang, and leave its folder as it found
# it, but for the empty archive written where none was. The cases that need no display run
# under node's test runner: bad_input/headless.test.js.
BUILD=$(cd "$1" && pwd) # the cases run in folders of their own
source "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)

# A command failing where the script does not expect it ends the run; say where.
trap 'echo "bad_input_display_test: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR

FAILURES=()
CASE=""
case_fail() {
  FAILURES+=("$CASE: $*")
}
GAME=("${GAME_CMD[@]}")
# The game's own build with AddressSanitizer: Mesa's leaks at 30 bits are not ours (below).
SANITIZED=no
ldd "${GAME[-1]}" 2>/dev/null | grep libasan >/dev/null && SANITIZED=yes # grep -q could end ldd early
mkdir -p "$WORK/cases" "$WORK/before" "$WORK/logs"

# The headless cases' own folders and checks (bad_input/cases.js): case_folder MAKER DIR makes
# DIR as that maker of theirs does; case_check CHECK BEFORE DIR notes each fault the check finds
# in DIR against its copy BEFORE the run (unchanged, or emptyArchive where none was).
cases_js() {
  FM_BUILD=$BUILD TOOLS=$TOOLS node "$HERE/bad_input/cases.js" "$@"
}
case_folder() {
  cases_js --folder "$1" "$2"
}
case_check() {
  local said fault
  said=$(cases_js --check "$@") && return 0
  [ -n "$said" ] || { case_fail "the check $1 could not run"; return; }
  while IFS= read -r fault; do
    case_fail "$fault"
  done <<<"$said"
}
SKIPPED=0

# ---- The cases on a display ----------------------------------------------------------------

start_display

# Each starts the game in its own folder ($1, already set up) and checks it; the folder is
# compared with its copy in $2 afterwards by the caller.

# The first of two records whose keys differ only in case is the one drawn: a blue board.
show_keys_case() {
  local dir=$1
  cp "$dir/res.asdb" "$WORK/keys-case.asdb"
  start_game_in "$dir" SDL_AUDIODRIVER=dummy || {
    case_fail "no window captioned Form1 appeared"
    return
  }
  "$TOOLS/board-frame" "$WORK/keys-case.asdb" "$WORK/keys-raw.png" || fail "board-frame failed"
  convert "$WORK/keys-raw.png" -alpha off "png24:$WORK/keys.png"
  screen_is "$WORK/keys.png" ||
    case_fail "the first frame differs from the one composed from its archive: $SCREEN_DIFF pixels"
  local corner
  corner=$(convert "$WORK/shot.png" -crop 1x1+5+5 -depth 8 txt:- | tail -n1)
  [[ "$corner" == *"#0000FF"* ]] ||
    case_fail "the board at (5, 5) is not the blue of \"23OK1.IMAGE\": $corner"
}

# No audio device: the game runs silently, works, and says so once.
no_audio() {
  local dir=$1
  start_game_in "$dir" SDL_AUDIODRIVER=nonexistent-driver || {
    case_fail "no window captioned Form1 appeared"
    return
  }
  expect_frame "$WORK/start.png"
  screen_is "$WORK/start.png" ||
    case_fail "the first frame differs from the composed one in $SCREEN_DIFF pixels"
  point_at 300 570
  expect_frame "$WORK/hover.png" mouse_x=300 mouse_y=570
  screen_is "$WORK/hover.png" ||
    case_fail "the start button under the pointer differs in $SCREEN_DIFF pixels"
}

# The archive is read once: replacing it under the running game changes nothing on the screen,
# and the game writes nothing to it.
replaced_while_running() {
  local dir=$1
  start_game_in "$dir" SDL_AUDIODRIVER=dummy || {
    case_fail "no window captioned Form1 appeared"
    return
  }
  expect_frame "$WORK/start.png"
  screen_is "$WORK/start.png" ||
    case_fail "the first frame differs from the composed one in $SCREEN_DIFF pixels"
  head -c 8192 /dev/urandom >"$dir/res.asdb"
  cp "$dir/res.asdb" "$WORK/replaced.bin"
  point_at 300 570
  expect_frame "$WORK/hover.png" mouse_x=300 mouse_y=570
  screen_is "$WORK/hover.png" ||
    case_fail "after the archive was replaced, the lit start button differs in $SCREEN_DIFF pixels"
  stop_game
  [ "$GAME_STATUS" = 0 ] || case_fail "closing the game gave exit status $GAME_STATUS"
  cmp -s "$dir/res.asdb" "$WORK/replaced.bin" || case_fail "the game wrote to the replaced archive"
  cp "$WORK/replaced.bin" "$WORK/before/replaced-while-running/res.asdb"
}

# On a screen of depth $2 (its own Xvfb) the board shows, near enough to the composed frame
# for the screen's colours, and the trace tells of a presented frame.
board_at_depth() {
  local dir=$1 depth=$2 main_display=$DISPLAY log=$GAME_LOG extra=()
  start_display "$depth"
  GAME_LOG=$WORK/logs/depth-$depth.trace
  # At 30 bits the frames go through OpenGL. Mesa's driver is unloaded before LeakSanitizer
  # looks, so what it keeps shows as leaks of an unknown module that no suppression can name;
  # whatever SDL keeps for our renderer is suppressed with libSDL2 anyway.
  [ "$SANITIZED" = yes ] && [ "$depth" = 30 ] && extra=(ASAN_OPTIONS=detect_leaks=0)
  if start_game_in "$dir" SDL_AUDIODRIVER=dummy FRUIT_MACHINE_TRACE=1 "${extra[@]}"; then
    expect_frame "$WORK/start.png"
    local differ=""
    for _ in $(seq 40); do
      shot "$WORK/shot.png"
      differ=$(compare -metric AE -fuzz 6% "$WORK/shot.png" "$WORK/start.png" null: 2>&1 || true)
      [ "$differ" -lt 2400 ] 2>/dev/null && break
      sleep 0.1
    done
    [ "$differ" -lt 2400 ] 2>/dev/null ||
      case_fail "on the $depth-bit screen $differ pixels differ from the composed frame by more \
than its colours explain"
    grep -q '^start-up: first frame presented' "$GAME_LOG" ||
      case_fail "the trace does not tell of a first frame"
    stop_game
    [ "$GAME_STATUS" = 0 ] || case_fail "closing the game gave exit status $GAME_STATUS"
  else
    case_fail "no window captioned Form1 appeared on the $depth-bit screen"
    stop_game
  fi
  grep '^fruit-machine: ' "$GAME_LOG" >"$log" || true
  GAME_LOG=$log
  kill "$XVFB_PID" 2>/dev/null || true
  export DISPLAY=$main_display
}

# The first top-level window named "fruit-machine" within 20 s: BOX_ID and its place, BOX_X,
# BOX_Y, BOX_W and BOX_H. (SDL's own box has neither a plain WM_NAME nor a process id that
# xdotool could search by, so the window tree is read.)
find_box() {
  local line
  for _ in $(seq 200); do
    line=$(xwininfo -root -tree 2>/dev/null | grep -m1 '"fruit-machine": ' || true)
    if [[ $line =~ (0x[0-9a-f]+).*\ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]]; then
      BOX_ID=${BASH_REMATCH[1]}
      BOX_W=${BASH_REMATCH[2]}
      BOX_H=${BASH_REMATCH[3]}
      BOX_X=${BASH_REMATCH[4]}
      BOX_Y=${BASH_REMATCH[5]}
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The game's error on a 1024 x 768 screen of depth $2 whose X server has the font path $3
# ("default": its own): a window lies wholly on the screen, holds the message's text pixels
# (on paper of colour $4 when one is given, of any other colour for "!colour"), a click on it
# (where SDL's box has its button)
# closes it, and the game exits with status 1. The trace never tells of a presented frame.
error_box() {
  local dir=$1 depth=$2 fonts=$3 paper=${4:-} main_display=$DISPLAY log=$GAME_LOG
  local xvfb_args=()
  [ "$fonts" = default ] || xvfb_args=(-fp "$fonts")
  start_display "$depth" "${xvfb_args[@]}"
  local trace=$WORK/logs/box.trace
  (cd "$dir" && exec env SDL_AUDIODRIVER=dummy FRUIT_MACHINE_TRACE=1 "${GAME[@]}") \
    2>"$trace" &
  GAME_PID=$!
  if find_box; then
    [ "$BOX_X" -ge 0 ] && [ "$BOX_Y" -ge 0 ] && [ $((BOX_X + BOX_W)) -le 1024 ] &&
      [ $((BOX_Y + BOX_H)) -le 768 ] ||
      case_fail "the box ${BOX_W}x$BOX_H at $BOX_X,$BOX_Y is not wholly on the 1024 x 768 screen"
    # The message above the button row: pixels of another colour than the most common one. A
    # box just mapped may not be painted yet (a slow, sanitized game on a busy machine), so it is
    # photographed until it holds text, for 10 s at most.
    local text_h=$((BOX_H - 50)) top="" most text_pixels=0
    for _ in $(seq 40); do
      sleep 0.25
      import -window "$BOX_ID" "$WORK/box-raw.png" 2>/dev/null || continue
      convert "$WORK/box-raw.png" -alpha off -crop "${BOX_W}x$text_h+0+0" +repage \
        "$WORK/box-text.png"
      # sed reads to the end: a reader that stops early would end sort by SIGPIPE.
      top=$(convert "$WORK/box-text.png" -format %c histogram:info:- | sort -rn | sed -n 1p)
      most=${top%%:*}
      text_pixels=$((BOX_W * text_h - most))
      [ "$text_pixels" -ge 500 ] && break
    done
    [ -n "$top" ] || case_fail "no screenshot of the box"
    [ "$text_pixels" -ge 500 ] ||
      case_fail "the box holds only $text_pixels pixels of text: $top"
    if [[ "$paper" == !* ]] && [[ "$top" == *"${paper#!}"* ]]; then
      case_fail "the box is not SDL's: its paper is ${paper#!}"
    elif [ -n "$paper" ] && [[ "$paper" != !* ]] && [[ "$top" != *"$paper"* ]]; then
      case_fail "the box is not the game's own window on $paper paper: $top"
    fi
    xdotool mousemove --window "$BOX_ID" $((BOX_W / 2)) $((BOX_H - 25)) click 1
  else
    case_fail "no window named fruit-machine appeared: $(game_state "$GAME_PID")"
  fi
  wait_game
  [ "$GAME_STATUS" = 1 ] || case_fail "after a click on the box: exit status $GAME_STATUS, not 1"
  if grep -q '^start-up: first frame presented' "$trace"; then
    case_fail "the trace tells of a frame presented"
  fi
  grep '^fruit-machine: ' "$trace" >"$log" || true
  kill "$XVFB_PID" 2>/dev/null || true
  export DISPLAY=$main_display
}

# A bad archive on a display under Windows: the system's message box shows the message; a click
# on its button closes it and the game ends with status 1. The box is Windows' own (drawn by
# Wine here); its default button is the one framed in the focus colour.
message_box() {
  local dir=$1 ids box
  GAME_WIN=""
  (cd "$dir" && exec "${GAME[@]}") 2>"$GAME_LOG" &
  GAME_PID=$!
  ids=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$GAME_PID" \
    --name '^fruit-machine$') || {
    case_fail "no message box captioned fruit-machine appeared"
    return
  }
  box=${ids%%$'\n'*}
  sleep 0.5
  import -window "$box" "$WORK/box.png" 2>/dev/null || fail "screenshot of the box failed"
  cp "$WORK/box.png" "${ARTIFACTS:-/tmp}/fm-message-box.png" 2>/dev/null || true
  local colours geometry
  colours=$(convert "$WORK/box.png" -format %k info:)
  [ "$colours" -gt 8 ] || case_fail "the message box is blank ($colours colours)"
  # The button: the bounding box of its focus frame (#3096FA), clicked in its middle.
  geometry=$(convert "$WORK/box.png" -fill black +opaque '#3096FA' -fill white -opaque '#3096FA' \
    -format '%@' info:)
  local w h x y
  IFS='x+' read -r w h x y <<<"$geometry"
  if [ "$w" -lt 20 ] || [ "$h" -lt 10 ]; then
    case_fail "no button found in the message box (focus frame $geometry)"
    return
  fi
  xdotool mousemove --window "$box" $((x + w / 2)) $((y + h / 2)) click 1
  wait_game
  [ "$GAME_STATUS" = 1 ] || case_fail "after a click on the box's button: exit status $GAME_STATUS, not 1"
}

#   name | folder (its maker in bad_input/cases.js) | check and its arguments |
#   stderr, every line (ERE; empty: nothing at all)
MISSING='fruit-machine: /.*/res\.asdb: the archive lacks the images .+'
DISPLAY_CASES=(
  'keys differing only in case, on screen|keysCase|show_keys_case|'
  'no audio device|real|no_audio|fruit-machine: no sound: .+'
  'replaced while running|real|replaced_while_running|'
  'a 16-bit screen|real|board_at_depth 16|'
  'a 24-bit screen|real|board_at_depth 24|'
  'a 30-bit screen|real|board_at_depth 30|'
  'an 8-bit screen: nothing can show the board|real|error_box 8 default|'\
'fruit-machine: cannot show the board on this display: .+'
  'error box with X core fonts: SDL box|missing|error_box 24 default !#FFFFFF|'"$MISSING"
  'error box without X core fonts|missing|error_box 24 built-ins #FFFFFF|'"$MISSING"
)
if [ "$GAME_OS" = windows ]; then
  DISPLAY_CASES+=('random bytes, message box|randomBytes|message_box|'\
'fruit-machine: .+res\.asdb: not a fruit-machine archive \(not an SQLite 3 database\)')
else
  note "the system's message box on a display is checked for the Windows build; here the" \
    "boxes above are SDL's X11 one and the game's own window"
fi

run_display_case() {
  local name folder check pattern
  IFS='|' read -r name folder check pattern <<<"$1"
  CASE=$name
  if [ "$GAME_OS" = windows ] && [[ $check == board_at_depth* || $check == error_box* ]]; then
    note "case '$name' is not run here: it checks the game's X11 side (the screen's depth and" \
      "visual, SDL's X11 box and its core fonts), which the Windows program reaches only" \
      "through Wine's display driver"
    SKIPPED=$((SKIPPED + 1))
    return
  fi
  local slug=${name//[ ,:]/-}
  slug=${slug//--/-}
  local dir=$WORK/cases/$slug before=$WORK/before/$slug
  GAME_LOG=$WORK/logs/$slug.err
  rm -rf "$dir" "$before" # (a case run once more starts afresh)
  mkdir -p "$dir"
  case_folder "$folder" "$dir" || {
    case_fail "the folder $folder could not be made"
    return
  }
  cp -a "$dir" "$before"
  local words
  read -ra words <<<"$check"
  "${words[0]}" "$dir" "${words[@]:1}"
  if [ -n "$GAME_PID" ]; then
    stop_game
    [ "$GAME_STATUS" = 0 ] || case_fail "closing the game gave exit status $GAME_STATUS"
  fi
  if [ -z "$pattern" ]; then
    [ ! -s "$GAME_LOG" ] || case_fail "unexpected stderr: $(head -c 800 "$GAME_LOG")"
  elif [ "$(wc -l <"$GAME_LOG")" != 1 ] || ! grep -Eqx -- "$pattern" "$GAME_LOG"; then
    case_fail "stderr is not the one line expected; it was: $(head -c 800 "$GAME_LOG")"
  fi
  if [ "$folder" = missing ]; then
    case_check emptyArchive "$before" "$dir"
  else
    case_check unchanged "$before" "$dir"
  fi
}

for c in "${DISPLAY_CASES[@]}"; do
  run_case run_display_case "$c"
done

total=${#DISPLAY_CASES[@]}
if [ "${#FAILURES[@]}" -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAILURES[@]}" >&2
  echo "bad input display test: ${#FAILURES[@]} faults in $total cases" >&2
  exit 1
fi
echo "bad input display test passed: $((total - SKIPPED)) cases run, $SKIPPED not run here (see the NOTEs)"
