#!/usr/bin/env bash
# The game and asdb against bad archives, odd screens and missing devices: each case must end
# in one clear message naming the file or device and the reason, exit 1 where the program
# cannot go on, never crash or hang, and leave its folder (and the temporary folder) as it
# found it, but for the empty archive written where none was.
BUILD=$(cd "$1" && pwd) # the cases run in folders of their own
source "$(dirname "$0")/lib.sh"

# A command failing where the script does not expect it ends the run; say where.
trap 'echo "bad_input_test: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR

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
convert -size 1x1 xc:red "png24:$WORK/tiny.png"
# Twenty of these make the 1.6 MB archive of pictures far larger than the board could use.
convert -size 4096x4096 xc:black "png24:$WORK/big.png"
BIG_SUM=$(fnv1a64 "$WORK/big.png")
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

# An SQLite file with our application id and layout version whose "records" is the view $1.
archive_with_view() {
  sqlite3 res.asdb "PRAGMA application_id = 1179468081; PRAGMA user_version = 1;
    CREATE VIEW records AS $1"
}
setup_view_endless() {
  archive_with_view "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)
    SELECT i AS position, 'image' AS kind, 'k' || i AS key, randomblob(64) AS data,
    0 AS checksum FROM n ORDER BY key"
}
setup_view_zeroblob() {
  archive_with_view "SELECT 1 AS position, 'image' AS kind, '23ok1.image' AS key,
    zeroblob(999999999) AS data, 0 AS checksum"
}
# The real records in a table of that name without its primary key, so that positions can
# repeat or be NULL; then the change $1.
archive_without_key() {
  sqlite3 res.asdb "PRAGMA application_id = 1179468081; PRAGMA user_version = 1;
    CREATE TABLE records(position INTEGER, kind TEXT NOT NULL, key TEXT NOT NULL,
      data BLOB NOT NULL, checksum INTEGER NOT NULL);
    ATTACH '$BUILD/res.asdb' AS good;
    INSERT INTO records SELECT * FROM good.records;
    $1"
}
setup_shared_position() { archive_without_key "UPDATE records SET position = 1 WHERE position = 2"; }
setup_null_positions() { archive_without_key "UPDATE records SET position = NULL"; }
setup_big_pictures() {
  setup_real
  local i
  for i in $(seq 20); do
    sqlite3 res.asdb "INSERT INTO records(kind, key, data, checksum)
      VALUES ('image', 'big$i.image', readfile('$WORK/big.png'), $BIG_SUM)"
  done
}
setup_tiny_board() {
  setup_real
  replace_data 23ok1.image "$WORK/tiny.png"
}
setup_fifo_journal() {
  setup_real
  mkfifo res.asdb-journal
}
setup_wal() {
  setup_real
  sqlite3 res.asdb "PRAGMA journal_mode = WAL" >/dev/null
}
# A journal left behind by a writer in PERSIST mode, beside a good archive.
setup_leftover_journal() {
  setup_real
  sqlite3 res.asdb "PRAGMA journal_mode = PERSIST;
    INSERT INTO records(kind, key, data, checksum) VALUES ('image', 'x', x'00', 0);
    DELETE FROM records WHERE key = 'x'" >/dev/null
  [ -f res.asdb-journal ]
}
setup_hard_link() {
  setup_real
  ln res.asdb link.asdb
}
setup_symlink() {
  setup_real
  ln -s res.asdb sym.asdb
}
# real/lnk points to other/deep, so the kernel takes real/lnk/.. to other.
setup_link_dotdot() {
  mkdir -p real other/deep
  ln -s ../other/deep real/lnk
  cp "$BUILD/res.asdb" other/x.asdb
}
setup_control_key() {
  setup_real
  add image $'line\nbreak\e[2J.image' "$PARTS/1.image"
}

# ---- What the cases run, and what they leave ----------------------------------------------

# Commands named in the table's command column that need more than plain words.
cmd_add_through_link() { CMD=("$ASDB" add real/lnk/../y.asdb image k.image "$PARTS/1.image"); }
cmd_list_control_name() { CMD=("$ASDB" list $'new\nline\e[31m.asdb'); }

# The folder after `asdb add real/lnk/../y.asdb`: the archive is where the kernel puts it.
check_added_through_link() {
  local dir=$2
  [ -f "$dir/other/y.asdb" ] || case_fail "no archive at other/y.asdb, where real/lnk/.. leads"
  [ ! -e "$dir/real/y.asdb" ] || case_fail "an archive appeared at real/y.asdb"
  rm -f "$dir/other/y.asdb"
  check_unchanged "$@"
}
# A listing of the real archive: one line a record.
check_listed() {
  local records
  records=$(sqlite3 "$BUILD/res.asdb" "SELECT count(*) FROM records")
  [ "$(wc -l <"$OUT_LOG")" = "$records" ] ||
    case_fail "the listing has not one line for each of $records records: $(head -c 600 "$OUT_LOG")"
  check_unchanged "$@"
}
# The key with a line break and an escape sequence is listed on one line, escaped.
check_listed_escaped() {
  local records
  records=$(sqlite3 "$2/res.asdb" "SELECT count(*) FROM records")
  [ "$(wc -l <"$OUT_LOG")" = "$records" ] ||
    case_fail "the listing has not one line for each of $records records"
  grep -qxF "$records	image	line\x0Abreak\x1B[2J.image	$(stat -c %s "$PARTS/1.image")" \
    "$OUT_LOG" || case_fail "the key is not listed escaped: $(tail -n1 "$OUT_LOG" | od -c | head)"
  check_unchanged "$@"
}

# ---- The cases without a display -----------------------------------------------------------

# The archive is read before the display is opened, so a good archive ends in "no display" and
# a bad one in its own message; the message box cannot open without a display, so nothing
# waits. Each line: name | setup | restriction | command | exit status | the check of the
# folder afterwards | stderr (ERE). The command is "game", "asdb ARGUMENTS" or a cmd_ function;
# for the game stderr must be one line matching the pattern after "fruit-machine: ", for asdb
# every line must match it after "asdb: " (check names every fault), and an empty pattern
# means no stderr at all. @A@ stands for the archive's absolute path, @D@ for the case's
# folder, @LAMP@ and @ODDS@ for the positions of "1.image" and "-2.image", @BIG@ for the
# position of the first 4096 x 4096 picture, @NONE@ for the note that no installed archive was
# found either, naming where it should have been.
NOT_OURS='@A@: not a fruit-machine archive: '
VIEW=$NOT_OURS'its "records" is a view not laid out as the archive'\''s table'
NO_KEY=$NOT_OURS'its "records" is a table not laid out as the archive'\''s table'
BIG='@A@: record @BIG@ \("big1\.image", image\): the PNG picture claims 4096 x 4096 pixels; '\
'the board uses none larger than 400 x 600'
BIG_ANY='@A@: record [0-9]+ \("big[0-9]+\.image", image\): the PNG picture claims 4096 x 4096 '\
'pixels; the board uses none larger than 400 x 600'
TINY='@A@: the picture "23ok1\.image" is 1 x 1 pixels, not the 400 x 600 of its place on the board'
CHECKSUM='@A@: record @LAMP@ \("1\.image", image\): checksum mismatch'
HEADLESS_CASES=(
  'missing|setup_missing|none|game|1|check_empty_archive|@A@: the archive lacks the images '\
'"23ok1\.image", "1\.image", "-2\.image", "-1\.image", "start4\.image", "big2\.image", '\
'"small2\.image"; it holds 0 fonts; the board writes with the third@NONE@'
  'empty file|setup_empty|none|game|1|check_unchanged|'\
'@A@: is empty \(0 bytes\), not a fruit-machine archive; it is left as it is'
  'random bytes|setup_random|none|game|1|check_unchanged|'\
'@A@: not a fruit-machine archive \(not an SQLite 3 database\)'
  'truncated|setup_truncated|none|game|1|check_unchanged|'\
'@A@: the archive is truncated: the file holds 10000 bytes of the [0-9]+ its header names'
  'a folder of that name|setup_folder|none|game|1|check_unchanged|@A@: is a directory, not an archive'
  'good archive in a read-only folder|setup_real|read_only_folder|game|1|check_unchanged|no display: .+'
  'missing in a read-only folder|setup_missing|read_only_folder|game|1|check_unchanged|'\
'@A@: cannot create an empty archive there: Permission denied@NONE@'
  'unreadable|setup_real|unreadable|game|1|check_unchanged|@A@: cannot be read: Permission denied'
  'checksum fails|setup_checksum|none|game|1|check_unchanged|'"$CHECKSUM"
  'checksum fails, asdb check|setup_checksum|none|asdb check res.asdb|1|check_unchanged|'"$CHECKSUM"
  'PNG that does not decode|setup_half_png|none|game|1|check_unchanged|'\
'@A@: record @LAMP@ \("1\.image", image\): the PNG picture does not decode: .+'
  'PNG claiming 5000 x 1|setup_huge_png|none|game|1|check_unchanged|'\
'@A@: record @ODDS@ \("-2\.image", image\): the PNG picture claims 5000 x 1 pixels; '\
'the board uses none larger than 400 x 600'
  'font without the 7|setup_font_no7|none|game|1|check_unchanged|'\
'@A@: the third font "meter\.font", which the board writes with, lacks '\''7'\'
  'font without the space|setup_font_nospace|none|game|1|check_unchanged|'\
'@A@: the third font "meter\.font", which the board writes with, lacks the space'
  'two fonts|setup_two_fonts|none|game|1|check_unchanged|'\
'@A@: it holds 2 fonts; the board writes with the third'
  'keys differing only in case|setup_keys_case|none|game|1|check_unchanged|no display: .+'
  'no display|setup_real|none|game|1|check_unchanged|no display: .+'
  'no display named at all|setup_real|no_video_variables|game|1|check_unchanged|no display: .+'
  'records an endless view|setup_view_endless|none|game|1|check_unchanged|'"$VIEW"
  'records an endless view, asdb list|setup_view_endless|none|asdb list res.asdb|1|'\
'check_unchanged|'"$VIEW"
  'records an endless view, asdb check|setup_view_endless|none|asdb check res.asdb|1|'\
'check_unchanged|'"$VIEW"
  'records a view of a 1 GB blob|setup_view_zeroblob|none|game|1|check_unchanged|'"$VIEW"
  'twenty 4096 x 4096 pictures|setup_big_pictures|low_memory|game|1|check_unchanged|'"$BIG"
  'twenty 4096 x 4096 pictures, asdb check|setup_big_pictures|low_memory|asdb check res.asdb|1|'\
'check_unchanged|'"$BIG_ANY"
  'board picture of 1 x 1|setup_tiny_board|none|game|1|check_unchanged|'"$TINY"
  'board picture of 1 x 1, asdb check|setup_tiny_board|none|asdb check res.asdb|1|'\
'check_unchanged|the game would refuse it: '"$TINY"
  'FIFO as the journal|setup_fifo_journal|none|game|1|check_unchanged|no display: .+'
  'FIFO as the journal, asdb list|setup_fifo_journal|none|asdb list res.asdb|0|check_listed|'
  'FIFO as the journal, asdb check|setup_fifo_journal|none|asdb check res.asdb|0|check_unchanged|'
  'FIFO as the journal, asdb add|setup_fifo_journal|none|asdb add res.asdb image k.image '\
'../tiny.png|1|check_unchanged|@A@: cannot write the archive: @A@-journal beside it is not a '\
'regular file'
  'WAL archive|setup_wal|none|game|1|check_unchanged|no display: .+'
  'WAL archive, asdb list|setup_wal|none|asdb list res.asdb|0|check_listed|'
  'WAL archive, asdb check|setup_wal|none|asdb check res.asdb|0|check_unchanged|'
  'WAL archive in a read-only folder|setup_wal|read_only_folder|game|1|check_unchanged|'\
'no display: .+'
  'leftover journal in a read-only folder|setup_leftover_journal|read_only_folder|game|1|'\
'check_unchanged|no display: .+'
  'two records at one position|setup_shared_position|none|game|1|check_unchanged|'"$NO_KEY"
  'two records at one position, asdb check|setup_shared_position|none|asdb check res.asdb|1|'\
'check_unchanged|'"$NO_KEY"
  'NULL positions|setup_null_positions|none|game|1|check_unchanged|'"$NO_KEY"
  'NULL positions, asdb check|setup_null_positions|none|asdb check res.asdb|1|check_unchanged|'\
"$NO_KEY"
  'extract onto the archive|setup_real|none|asdb extract res.asdb 1.image res.asdb|1|'\
'check_unchanged|res\.asdb: is the archive itself; nothing is written'
  'extract onto a hard link of the archive|setup_hard_link|none|asdb extract res.asdb 1.image '\
'link.asdb|1|check_unchanged|link\.asdb: is the archive itself; nothing is written'
  'extract onto a symbolic link to the archive|setup_symlink|none|asdb extract res.asdb '\
'1.image sym.asdb|1|check_unchanged|sym\.asdb: is the archive itself; nothing is written'
  'extract past the file size limit|setup_real|small_files|asdb extract res.asdb 23ok1.image '\
'out.png|1|check_unchanged|out\.png: cannot write: File too large'
  'list through a link and ..|setup_link_dotdot|none|asdb list real/lnk/../x.asdb|0|check_listed|'
  'add through a link and ..|setup_link_dotdot|none|cmd_add_through_link|0|'\
'check_added_through_link|'
  'key with control characters, asdb list|setup_control_key|none|asdb list res.asdb|0|'\
'check_listed_escaped|'
  'name with control characters|setup_missing|none|cmd_list_control_name|1|check_unchanged|'\
'@D@/new\\x0Aline\\x1B\[31m\.asdb: no such archive'
)

# Root reads and writes past every permission, so the restricted cases then run as nobody; the
# game must be reachable for nobody (the scratch folders are 0700, the build folder may be too).
RUN_AS=()
RESTRICTED_RUNS=yes
GAME=("${GAME_CMD[@]}")
if [ "$GAME_OS" = windows ]; then
  # Wine runs a program in the prefix of the user who made it, so the cases that need another
  # user are left out; Windows keeps its permissions in access lists, not in these bits.
  RESTRICTED_RUNS=no
  # On Windows the installed archive is the one beside the program, and the build folder has
  # one: the program runs from a folder of its own here.
  mkdir -p "$WORK/bin"
  cp "${GAME[-1]}" "$WORK/bin/fruit-machine.exe"
  GAME=("${GAME[@]:0:${#GAME[@]}-1}" "$WORK/bin/fruit-machine.exe")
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

# The game looks for an installed archive from its own folder: beside it on Windows, elsewhere
# where the build's layout has it; none is there for a game run from a build or scratch folder.
if [ "$GAME_OS" = windows ]; then
  data_from_program=. installed_named="one beside the program at"
else
  data_from_program=$(sed -n 's/.*kInstalledDataFromProgramDir = "\(.*\)";/\1/p' \
    "$BUILD/generated/install_layout.h")
  [ -n "$data_from_program" ] || fail "no kInstalledDataFromProgramDir in the generated install_layout.h"
  installed_named="an installed one at"
fi
# (The program is the last word of the game's command: Wine's comes before it.)
installed=$(realpath -m "$(dirname "$(realpath "${GAME[-1]}")")/$data_from_program/res.asdb")
[ ! -e "$installed" ] || fail "an installed archive is at $installed; these cases need none there"
none_installed="; there was no archive in the working folder, nor $installed_named $(regex_quote "$(game_path "$installed")")"

# The folder must be as it was: the same names of the same types, each file byte for byte.
# (diff -r would take two FIFOs for a difference.)
check_unchanged() {
  local before=$1 dir=$2 changes f
  if ! changes=$(diff <(cd "$before" && find . -printf '%p %y\n' | sort) \
    <(cd "$dir" && find . -printf '%p %y\n' | sort) 2>&1); then
    case_fail "the folder changed: $(head -c 600 <<<"$changes")"
    return
  fi
  while IFS= read -r -d '' f; do
    cmp -s "$before/$f" "$dir/$f" || case_fail "$f changed"
  done < <(cd "$before" && find . -type f -print0)
}

# The empty archive written for a missing one: alone in the folder, and no records in it.
check_empty_archive() {
  local dir=$2 names listing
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

# Checks the exit status and stderr: for the game exactly one line matching the pattern, for
# asdb one line or more, each matching it; none at all for an empty pattern.
check_run() {
  local status=$1 want_status=$2 log=$3 pattern=$4 one_line=$5 lines
  if [ "$status" = 124 ]; then
    case_fail "still running after 20 s"
  elif [ "$status" -ge 128 ]; then
    case_fail "died of signal $((status - 128))"
  elif [ "$status" != "$want_status" ]; then
    case_fail "exit status $status, not $want_status"
  fi
  lines=$(wc -l <"$log")
  if [ -z "$pattern" ]; then
    [ "$lines" = 0 ] || case_fail "unexpected stderr: $(head -c 800 "$log")"
  elif [ "$lines" = 0 ] || { [ "$one_line" = yes ] && [ "$lines" != 1 ]; } ||
    grep -Evxq -- "$pattern" "$log"; then
    case_fail "stderr is not what is expected; it was: $(head -c 800 "$log")"
  fi
}

# The game's own build with AddressSanitizer cannot run in a small address space at all.
SANITIZED=no
ldd "${GAME[-1]}" 2>/dev/null | grep libasan >/dev/null && SANITIZED=yes # grep -q could end ldd early

# Why a case of the game cannot be run against this build ("" when it can). Under Wine the
# asdb cases run as they do on Linux: asdb is this machine's own tool.
why_not_here() {
  local restriction=$1 command=$2 setup=$3
  [ "$GAME_OS" = windows ] && [ "$command" = game ] || return 0
  case $restriction in
    read_only_folder | unreadable)
      echo "the run as another user it needs is not possible under Wine, and Windows keeps" \
        "its permissions in access lists, not in the bits this case changes"
      return ;;
    low_memory)
      echo "Wine itself needs far more address space than the limit this case sets"
      return ;;
    no_video_variables)
      echo "it is about the X11 and Wayland variables the Linux program looks for; Windows" \
        "always has a display"
      return ;;
  esac
  [ "$setup" != setup_fifo_journal ] || echo "Windows has no FIFOs in its file system"
}
SKIPPED=0

run_headless_case() {
  local name setup restriction command want_status pattern after
  IFS='|' read -r name setup restriction command want_status after pattern <<<"$1"
  CASE=$name
  local why
  why=$(why_not_here "$restriction" "$command" "$setup")
  if [ -n "$why" ]; then
    note "case '$name' is not run here: $why"
    SKIPPED=$((SKIPPED + 1))
    return
  fi
  local slug=${name//[ ,.]/-}
  local dir=$WORK/cases/$slug before=$WORK/before/$slug log=$WORK/logs/$slug.err
  local tmp=$WORK/tmp/$slug
  OUT_LOG=$WORK/logs/$slug.out
  mkdir -p "$dir" "$tmp"
  chmod 777 "$tmp"
  cp "$WORK/tiny.png" "$WORK/cases/tiny.png"
  (cd "$dir" && "$setup") || {
    case_fail "the setup $setup failed"
    return
  }
  cp -a "$dir" "$before"
  local words prefix=fruit-machine one_line=yes
  read -ra words <<<"$command"
  case ${words[0]} in
    game) CMD=("${GAME[@]}") ;;
    asdb) CMD=("$ASDB" "${words[@]:1}") ;;
    *) "${words[0]}" ;;
  esac
  local folder sep=/
  folder=$(cd "$dir" && pwd -P)
  if [ "${CMD[0]}" = "$ASDB" ]; then
    prefix=asdb
    one_line=no
  elif [ "$GAME_OS" = windows ]; then
    folder=$(game_path "$folder") # the game names it as its system does
    sep='\\'
  fi
  local archive
  folder=$(regex_quote "$folder")
  archive="$folder${sep}res\.asdb"
  pattern=${pattern//@LAMP@/${POSITION[1.image]}}
  pattern=${pattern//@ODDS@/${POSITION[-2.image]}}
  pattern=${pattern//@BIG@/$((${#FONT_KEYS[@]} + ${#IMAGE_KEYS[@]} + 1))}
  pattern=${pattern//@A@/"$archive"}
  pattern=${pattern//@NONE@/"$none_installed"}
  pattern=${pattern//@D@/"$folder"}
  [ -n "$pattern" ] && pattern="$prefix: $pattern"

  local as=() video=(SDL_VIDEODRIVER=x11) limit=()
  case $restriction in
    read_only_folder) chmod 555 "$dir" ;;
    unreadable) chmod 000 "$dir/res.asdb" ;;
    # As in a login session, a runtime folder (empty here): without one, SDL's probe of Wayland
    # would have libwayland complain on stderr before the game says anything.
    no_video_variables) video=(-u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$tmp") ;;
    low_memory) [ "$SANITIZED" = yes ] || limit=(-v 1000000) ;;
    small_files) limit=(-f 1) ;;
  esac
  case $restriction in read_only_folder | unreadable) as=("${RUN_AS[@]}") ;; esac
  local status=0
  (
    cd "$dir" || exit 99
    ulimit -c unlimited 2>/dev/null || true # a crash leaves a core file, caught as a stray file
    trap '' XFSZ                             # past the file size limit, writes fail instead
    [ ${#limit[@]} -eq 0 ] || ulimit "${limit[@]}"
    exec "${as[@]}" env -u DISPLAY -u WAYLAND_DISPLAY "${video[@]}" TMPDIR="$tmp" \
      timeout 20 "${CMD[@]}"
  ) 2>"$log" >"$OUT_LOG" || status=$?
  chmod 755 "$dir"
  [ -f "$dir/res.asdb" ] && chmod 644 "$dir/res.asdb"

  check_run "$status" "$want_status" "$log" "$pattern" "$one_line"
  # (Wine keeps a folder of its own there, named wine-*; the game's are any others.)
  local left
  left=$(ls -A "$tmp" | { if [ "$GAME_OS" = windows ]; then grep -v '^wine-'; else cat; fi; } || true)
  [ -z "$left" ] || case_fail "files were left in the temporary folder: $left"
  "$after" "$before" "$dir"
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
    sleep 0.5
    import -window "$BOX_ID" "$WORK/box-raw.png" 2>/dev/null || case_fail "no screenshot of the box"
    # The message above the button row: pixels of another colour than the most common one.
    local text_h=$((BOX_H - 50)) top
    convert "$WORK/box-raw.png" -alpha off -crop "${BOX_W}x$text_h+0+0" +repage \
      "$WORK/box-text.png"
    # sed reads to the end: a reader that stops early would end sort by SIGPIPE.
    top=$(convert "$WORK/box-text.png" -format %c histogram:info:- | sort -rn | sed -n 1p)
    local most=${top%%:*}
    local text_pixels=$((BOX_W * text_h - most))
    [ "$text_pixels" -ge 500 ] ||
      case_fail "the box holds only $text_pixels pixels of text: $top"
    if [[ "$paper" == !* ]] && [[ "$top" == *"${paper#!}"* ]]; then
      case_fail "the box is not SDL's: its paper is ${paper#!}"
    elif [ -n "$paper" ] && [[ "$paper" != !* ]] && [[ "$top" != *"$paper"* ]]; then
      case_fail "the box is not the game's own window on $paper paper: $top"
    fi
    xdotool mousemove --window "$BOX_ID" $((BOX_W / 2)) $((BOX_H - 25)) click 1
  else
    case_fail "no window named fruit-machine appeared"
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

#   name | setup | check and its arguments | stderr, every line (ERE; empty: nothing at all)
MISSING='fruit-machine: /.*/res\.asdb: the archive lacks the images .+'
DISPLAY_CASES=(
  'keys differing only in case, on screen|setup_keys_case|show_keys_case|'
  'no audio device|setup_real|no_audio|fruit-machine: no sound: .+'
  'replaced while running|setup_real|replaced_while_running|'
  'a 16-bit screen|setup_real|board_at_depth 16|'
  'a 24-bit screen|setup_real|board_at_depth 24|'
  'a 30-bit screen|setup_real|board_at_depth 30|'
  'an 8-bit screen: nothing can show the board|setup_real|error_box 8 default|'\
'fruit-machine: cannot show the board on this display: .+'
  'error box with X core fonts: SDL box|setup_missing|error_box 24 default !#FFFFFF|'"$MISSING"
  'error box without X core fonts|setup_missing|error_box 24 built-ins #FFFFFF|'"$MISSING"
)
if [ "$GAME_OS" = windows ]; then
  DISPLAY_CASES+=('random bytes, message box|setup_random|message_box|'\
'fruit-machine: .+res\.asdb: not a fruit-machine archive \(not an SQLite 3 database\)')
else
  note "the system's message box on a display is checked for the Windows build; here the" \
    "boxes above are SDL's X11 one and the game's own window"
fi

run_display_case() {
  local name setup check pattern
  IFS='|' read -r name setup check pattern <<<"$1"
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
  mkdir -p "$dir"
  (cd "$dir" && "$setup") || {
    case_fail "the setup $setup failed"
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
  if [ "$setup" = setup_missing ]; then
    check_empty_archive "$before" "$dir"
  else
    check_unchanged "$before" "$dir"
  fi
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
echo "bad input test passed: $((total - SKIPPED)) cases run, $SKIPPED not run here (see the NOTEs)"
