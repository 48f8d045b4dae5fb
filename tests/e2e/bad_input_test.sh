#!/usr/bin/env bash
# The game against bad archives and missing devices: each case must end in one clear message
# naming the file or device and the reason, exit 1 where the game cannot run, never crash, and
# leave its folder as it found it (but for the empty archive written where none was).
BUILD=$(cd "$1" && pwd) # the cases run in folders of their own
source "$(dirname "$0")/lib.sh"

ASDB=$TOOLS/asdb
FAILURES=()
CASE=""
case_fail() {
  FAILURES+=("$CASE: $*")
}

# ---- What the damaged archives are made of -------------------------------------------------

# The real archive's records, in order: their kinds, keys and positions, and each one's data.
PARTS=$WORK/parts
mkdir -p "$PARTS"
FONT_KEYS=()
IMAGE_KEYS=()
declare -A POSITION KIND
while IFS=$'\t' read -r pos kind key _; do
  POSITION[$key]=$pos
  KIND[$key]=$kind
  if [ "$kind" = font ]; then FONT_KEYS+=("$key"); else IMAGE_KEYS+=("$key"); fi
  "$ASDB" extract "$BUILD/res.asdb" "$key" "$PARTS/$key" || fail "cannot extract $key"
done < <("$ASDB" list "$BUILD/res.asdb")
[ "${#FONT_KEYS[@]}" -ge 3 ] || fail "the built archive has fewer than three fonts"
[ "${FONT_KEYS[2]}" = meter.font ] || fail "the built archive's third font is not meter.font"
if [ -z "${POSITION[1.image]:-}" ] || [ -z "${POSITION[-2.image]:-}" ]; then
  fail "the built archive lacks 1.image or -2.image"
fi

# FNV-1a, 64 bits, of file $1, as the signed number the archive stores beside the data (bash's
# arithmetic wraps at 64 bits as the unsigned original does).
fnv1a64() {
  local h=-3750763034362895579 b
  for b in $(od -An -v -tu1 "$1"); do
    h=$(((h ^ b) * 1099511628211))
  done
  echo "$h"
}
# The records faked below must get past the checksum, so the sum must agree with the game's.
[ "$(fnv1a64 "$PARTS/1.image")" = \
  "$(sqlite3 "$BUILD/res.asdb" "SELECT checksum FROM records WHERE key = '1.image'")" ] ||
  fail "fnv1a64 here disagrees with the checksum the archive stores for 1.image"

# A PNG that stops half-way, one that claims 5000 pixels across, a blue board and fonts that
# lack the 7 or the space.
lamp_size=$(stat -c %s "$PARTS/1.image")
head -c $((lamp_size / 2)) "$PARTS/1.image" >"$WORK/half.png"
convert -size 5000x1 xc:red "png24:$WORK/huge.png"
convert -size 400x600 "xc:#0000ff" "png24:$WORK/blue.png"
DEJAVU=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
"$TOOLS/mkfont" "$DEJAVU" 20 0 "$WORK/no7.font" --chars " 012345689" >/dev/null ||
  fail "mkfont could not make a font without the 7"
"$TOOLS/mkfont" "$DEJAVU" 20 0 "$WORK/nospace.font" --chars "0123456789" >/dev/null ||
  fail "mkfont could not make a font without the space"

# Builders, run inside the case's folder: add KIND KEY FILE appends a record to ./res.asdb;
# add_real KEY... appends the real records of those keys.
add() {
  local said
  said=$("$ASDB" add res.asdb "$1" "$2" "$3" 2>&1) || {
    echo "asdb add $2 failed: $said" >&2
    return 1
  }
}
add_real() {
  local key
  for key; do
    add "${KIND[$key]}" "$key" "$PARTS/$key" || return 1
  done
}
# Puts the bytes of file $2 into record $1 of ./res.asdb behind a checksum that fits them, so
# that the game gets past the checksum and meets the bytes themselves.
replace_data() {
  sqlite3 res.asdb \
    "UPDATE records SET data = readfile('$2'), checksum = $(fnv1a64 "$2") WHERE key = '$1'"
}

# ---- The cases' folders --------------------------------------------------------------------

setup_missing() { :; }
setup_empty() { : >res.asdb; }
setup_random() { head -c 4096 /dev/urandom >res.asdb; }
setup_truncated() { head -c 10000 "$BUILD/res.asdb" >res.asdb; }
setup_folder() {
  mkdir res.asdb
  echo "not an archive" >res.asdb/note
}
setup_real() { cp "$BUILD/res.asdb" res.asdb; }
setup_checksum() {
  setup_real
  # One byte in the middle of the lamp picture changes; its stored checksum does not.
  sqlite3 res.asdb "UPDATE records SET data = substr(data, 1, 99) ||
    CASE WHEN substr(data, 100, 1) = x'00' THEN x'01' ELSE x'00' END || substr(data, 101)
    WHERE key = '1.image'"
}
setup_half_png() {
  setup_real
  replace_data 1.image "$WORK/half.png"
}
setup_huge_png() {
  setup_real
  replace_data -2.image "$WORK/huge.png"
}
setup_font_no7() {
  add_real "${FONT_KEYS[0]}" "${FONT_KEYS[1]}"
  add font meter.font "$WORK/no7.font"
  add_real "${IMAGE_KEYS[@]}"
}
setup_font_nospace() {
  add_real "${FONT_KEYS[0]}" "${FONT_KEYS[1]}"
  add font meter.font "$WORK/nospace.font"
  add_real "${IMAGE_KEYS[@]}"
}
setup_two_fonts() { add_real "${FONT_KEYS[0]}" "${FONT_KEYS[1]}" "${IMAGE_KEYS[@]}"; }
# The first image record is the board in capitals and in blue; the real one follows it.
setup_keys_case() {
  add image 23OK1.IMAGE "$WORK/blue.png"
  add_real "${FONT_KEYS[@]}" "${IMAGE_KEYS[@]}"
}

# ---- The cases without a display -----------------------------------------------------------

# The archive is read before the display is opened, so a good archive ends in "no display" and
# a bad one in its own message; the message box cannot open without a display, so nothing
# waits. Each line: name | setup | restriction | exit status | the folder after | stderr, one
# whole line after "fruit-machine: " (ERE; @A@ stands for the archive's absolute path, @LAMP@
# and @ODDS@ for the positions of "1.image" and "-2.image" in it, @NONE@ for the note that no
# installed archive was found either, naming where it should have been).
HEADLESS_CASES=(
  'missing|setup_missing|none|1|empty_archive|@A@: the archive lacks the images "23ok1\.image", '\
'"1\.image", "-2\.image", "-1\.image", "start4\.image", "big2\.image", "small2\.image"; '\
'it holds 0 fonts; the board writes with the third@NONE@'
  'empty file|setup_empty|none|1|unchanged|'\
'@A@: is empty \(0 bytes\), not a fruit-machine archive; it is left as it is'
  'random bytes|setup_random|none|1|unchanged|'\
'@A@: not a fruit-machine archive \(not an SQLite 3 database\)'
  'truncated|setup_truncated|none|1|unchanged|'\
'@A@: the archive is truncated: the file holds 10000 bytes of the [0-9]+ its header names'
  'a folder of that name|setup_folder|none|1|unchanged|@A@: is a directory, not an archive'
  'good archive in a read-only folder|setup_real|read_only_folder|1|unchanged|no display: .+'
  'missing in a read-only folder|setup_missing|read_only_folder|1|unchanged|'\
'@A@: cannot create an empty archive there: Permission denied@NONE@'
  'unreadable|setup_real|unreadable|1|unchanged|@A@: cannot be read: Permission denied'
  'checksum fails|setup_checksum|none|1|unchanged|'\
'@A@: record @LAMP@ \("1\.image", image\): checksum mismatch'
  'PNG that does not decode|setup_half_png|none|1|unchanged|'\
'@A@: record @LAMP@ \("1\.image", image\): the PNG picture does not decode: .+'
  'PNG claiming 5000 x 1|setup_huge_png|none|1|unchanged|'\
'@A@: record @ODDS@ \("-2\.image", image\): the PNG picture claims 5000 x 1 pixels; '\
'pictures may have 1 to 4096 pixels a side'
  'font without the 7|setup_font_no7|none|1|unchanged|'\
'@A@: the third font "meter\.font", which the board writes with, lacks '\''7'\'
  'font without the space|setup_font_nospace|none|1|unchanged|'\
'@A@: the third font "meter\.font", which the board writes with, lacks the space'
  'two fonts|setup_two_fonts|none|1|unchanged|'\
'@A@: it holds 2 fonts; the board writes with the third'
  'keys differing only in case|setup_keys_case|none|1|unchanged|no display: .+'
  'no display|setup_real|none|1|unchanged|no display: .+'
)

# Root reads and writes past every permission, so the restricted cases then run as nobody; the
# game must be reachable for nobody (the scratch folders are 0700, the build folder may be too).
RUN_AS=()
GAME=("${GAME_CMD[@]}")
if [ "$GAME_OS" = windows ]; then
  # Wine runs a program in the prefix of the user who made it, so the cases that need another
  # user are left out; Windows keeps its permissions in access lists, not in these bits.
  note "Windows under Wine: the cases of a read-only folder and an unreadable file are not run"
  RESTRICTED_RUNS=no
elif [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to run cases as nobody"
  chmod 711 "$WORK"
  RUN_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if ! "${RUN_AS[@]}" test -x "${GAME[0]}"; then
    mkdir -p "$WORK/bin"
    chmod 755 "$WORK/bin"
    cp "${GAME[0]}" "$WORK/bin/fruit-machine"
    GAME=("$WORK/bin/fruit-machine")
  fi
fi
mkdir -p "$WORK/cases" "$WORK/before" "$WORK/logs"
chmod 755 "$WORK/cases"

# For a regular expression: the characters of a path that would otherwise mean something.
regex_quote() {
  sed 's/[]\\.^$*+?(){}|[]/\\&/g' <<<"$1"
}

# The game looks for an installed archive from its own folder, as the build's layout has it;
# none is there for a game run from a build or scratch folder.
data_from_program=$(sed -n 's/.*kInstalledDataFromProgramDir = "\(.*\)";/\1/p' \
  "$BUILD/generated/install_layout.h")
[ -n "$data_from_program" ] || fail "no kInstalledDataFromProgramDir in the generated install_layout.h"
# (The program is the last word of the game's command: Wine's comes before it.)
installed=$(realpath -m "$(dirname "$(realpath "${GAME[-1]}")")/$data_from_program/res.asdb")
[ ! -e "$installed" ] || fail "an installed archive is at $installed; these cases need none there"
none_installed="; there was no archive in the working folder, nor an installed one at $(regex_quote "$(game_path "$installed")")"

# The folder must be as it was: the same names, each file byte for byte.
check_unchanged() {
  local before=$1 dir=$2 changes
  if ! changes=$(diff -r --no-dereference "$before" "$dir" 2>&1); then
    case_fail "the folder changed: $(head -c 600 <<<"$changes")"
  fi
}

# The empty archive written for a missing one: alone in the folder, and no records in it.
check_empty_archive() {
  local dir=$1 names listing
  names=$(ls -A "$dir" | tr '\n' ' ')
  [ "$names" = "res.asdb " ] || case_fail "the folder holds '$names', not just res.asdb"
  if [ -f "$dir/res.asdb" ]; then
    if ! listing=$("$ASDB" list "$dir/res.asdb" 2>&1); then
      case_fail "the archive left behind does not open: $listing"
    elif [ -n "$listing" ]; then
      case_fail "the archive left behind is not empty: $listing"
    fi
  else
    case_fail "no res.asdb was left behind"
  fi
}

# Checks the exit status and that stderr is exactly one line matching the pattern.
check_run() {
  local status=$1 want_status=$2 log=$3 pattern=$4 lines
  if [ "$status" = 124 ]; then
    case_fail "the game was still running after 20 s"
  elif [ "$status" -ge 128 ]; then
    case_fail "the game died of signal $((status - 128))"
  elif [ "$status" != "$want_status" ]; then
    case_fail "exit status $status, not $want_status"
  fi
  lines=$(wc -l <"$log")
  if [ "$lines" != 1 ] || ! grep -Eqx -- "$pattern" "$log"; then
    case_fail "stderr is not the one line expected; it was: $(head -c 800 "$log")"
  fi
}

run_headless_case() {
  local name setup restriction want_status pattern after
  IFS='|' read -r name setup restriction want_status after pattern <<<"$1"
  CASE=$name
  local slug=${name// /-}
  local dir=$WORK/cases/$slug before=$WORK/before/$slug log=$WORK/logs/$slug.err
  mkdir -p "$dir"
  (cd "$dir" && "$setup") || {
    case_fail "the setup $setup failed"
    return
  }
  cp -a "$dir" "$before"
  if [ "$restriction" != none ] && [ "${RESTRICTED_RUNS:-yes}" = no ]; then
    return
  fi
  local archive
  archive=$(regex_quote "$(game_path "$(cd "$dir" && pwd -P)/res.asdb")")
  pattern=${pattern//@LAMP@/${POSITION[1.image]}}
  pattern="fruit-machine: ${pattern//@ODDS@/${POSITION[-2.image]}}"
  pattern=${pattern//@A@/"$archive"}
  pattern=${pattern//@NONE@/"$none_installed"}

  local as=()
  case $restriction in
    read_only_folder) chmod 555 "$dir" ;;
    unreadable) chmod 000 "$dir/res.asdb" ;;
  esac
  [ "$restriction" != none ] && as=("${RUN_AS[@]}")
  local status=0
  (
    cd "$dir" || exit 99
    ulimit -c unlimited 2>/dev/null || true # a crash leaves a core file, caught as a stray file
    exec "${as[@]}" env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "${GAME[@]}"
  ) 2>"$log" || status=$?
  chmod 755 "$dir"
  [ -f "$dir/res.asdb" ] && chmod 644 "$dir/res.asdb"

  check_run "$status" "$want_status" "$log" "$pattern"
  case $after in
    unchanged) check_unchanged "$before" "$dir" ;;
    empty_archive) check_empty_archive "$dir" ;;
    *) case_fail "unknown check of the folder: $after" ;;
  esac
}

for c in "${HEADLESS_CASES[@]}"; do
  run_headless_case "$c"
done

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

# A bad archive on a display: the system's message box shows the message; a click on its
# button closes it and the game ends with status 1. The box is Windows' own (drawn by Wine
# here); its default button is the one framed in the focus colour.
message_box() {
  local dir=$1 ids box
  GAME_WIN=""
  (cd "$dir" && exec "${GAME_CMD[@]}") 2>"$GAME_LOG" &
  GAME_PID=$!
  ids=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$GAME_PID" --name '^fruit-machine$') || {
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
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  local status=0
  if kill -0 "$GAME_PID" 2>/dev/null; then
    case_fail "the game did not end when the box's button was clicked"
    return
  fi
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" = 1 ] || case_fail "after the box, exit status $status, not 1"
}

#   name | setup | check | stderr, every line (ERE; empty: nothing at all)
DISPLAY_CASES=(
  'keys differing only in case, on screen|setup_keys_case|show_keys_case|'
  'no audio device|setup_real|no_audio|fruit-machine: no sound: .+'
  'replaced while running|setup_real|replaced_while_running|'
)
if [ "$GAME_OS" = windows ]; then
  DISPLAY_CASES+=('random bytes, message box|setup_random|message_box|'\
'fruit-machine: .+res\.asdb: not a fruit-machine archive \(not an SQLite 3 database\)')
else
  note "the message box on a display is checked for the Windows build; here the error cases" \
    "run without a display, where the message goes to stderr alone"
fi

run_display_case() {
  local name setup check pattern
  IFS='|' read -r name setup check pattern <<<"$1"
  CASE=$name
  local slug=${name//[ ,]/-}
  slug=${slug//--/-}
  local dir=$WORK/cases/$slug before=$WORK/before/$slug
  GAME_LOG=$WORK/logs/$slug.err
  mkdir -p "$dir"
  (cd "$dir" && "$setup") || {
    case_fail "the setup $setup failed"
    return
  }
  cp -a "$dir" "$before"
  "$check" "$dir"
  if [ -n "$GAME_PID" ]; then
    stop_game
    [ "$GAME_STATUS" = 0 ] || case_fail "closing the game gave exit status $GAME_STATUS"
  fi
  if [ -z "$pattern" ]; then
    [ ! -s "$GAME_LOG" ] || case_fail "unexpected stderr: $(head -c 800 "$GAME_LOG")"
  elif [ "$(wc -l <"$GAME_LOG")" != 1 ] || ! grep -Eqx -- "$pattern" "$GAME_LOG"; then
    case_fail "stderr is not the one line expected; it was: $(head -c 800 "$GAME_LOG")"
  fi
  check_unchanged "$before" "$dir"
}

for c in "${DISPLAY_CASES[@]}"; do
  run_display_case "$c"
done

total=$((${#HEADLESS_CASES[@]} + ${#DISPLAY_CASES[@]}))
if [ "${#FAILURES[@]}" -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAILURES[@]}" >&2
  echo "bad input test: ${#FAILURES[@]} faults in $total cases" >&2
  exit 1
fi
echo "bad input test passed: $total cases"
