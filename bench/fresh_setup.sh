#!/usr/bin/env bash
# What a player's first command and a tester's cost on a fresh Debian 12 system: builds one with
# debootstrap (minbase, this machine's own apt sources, once, kept in WORK/base), then for each
# command a fresh copy of it with this clone's tracked files in /src, where the command runs as
# root from nothing installed but the base system. Measures the packages' install (time, disk
# space once installed, the downloaded files apt keeps), the whole command's time, and the build
# folder. `play` is scripts/play.sh to the first frame (FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 on SDL's
# offscreen video driver, no sound device); `test` is scripts/test.sh.
#
#   bash bench/fresh_setup.sh [play] [test]     # default both; WORK is $FRESH_DIR or build-fresh/
#
# Runs as root (debootstrap, chroot); the mounts live in a mount namespace of their own, so
# nothing is left mounted whatever happens. Prints a Markdown table; the logs stay in WORK/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "fresh_setup: needs root (debootstrap, chroot)" >&2; exit 1; }
bash "$here/scripts/setup.sh" bench
work=$(realpath -m "${FRESH_DIR:-$here/build-fresh}")
mkdir -p "$work"
[ $# -gt 0 ] || set -- play test

# This machine's Debian archive: the first URI its apt sources give for a Debian suite.
mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk '/^URIs:/ {print $2; exit}' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}' "$f"
  done
  return 0 # a last file that does not exist is no failure (the caller checks for a URI)
}
base=$work/base
if [ ! -f "$base/.complete" ]; then
  uri=$(mirror | head -n1)
  [ -n "$uri" ] || { echo "fresh_setup: this machine's apt sources name no archive" >&2; exit 1; }
  rm -rf "$base"
  echo "fresh_setup: making a Debian 12 base system in $base (once)" >&2
  debootstrap --variant=minbase bookworm "$base" "$uri" >"$work/debootstrap.log" 2>&1 ||
    { tail -5 "$work/debootstrap.log" >&2; exit 1; }
  # The same archives as this machine (updates and security included).
  rm -f "$base/etc/apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && cp "$f" "$base$f"
  done
  touch "$base/.complete"
fi

mib() { echo $(( ($1 + 524288) / 1048576 )); }
bytes() { du -sxb "$1" 2>/dev/null | awk '{s = $1} END {print s + 0}'; }

# One measurement: a fresh copy of the base, the clone in /src, the command run in the chroot.
measure() { # name, command run in /src/fruit-machine
  local name=$1 cmd=$2 root=$work/$1
  rm -rf "$root"
  cp -a "$base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/src/fruit-machine"
  (cd "$here" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$root/src/fruit-machine"
  local before
  before=$(( $(bytes "$root") - $(bytes "$root/src") ))
  # Inside: the set-up alone, then the whole command (which then finds its packages there).
  cat >"$root/run.sh" <<EOF
set -euo pipefail
cd /src/fruit-machine
t0=\$(date +%s.%N)
bash scripts/setup.sh $name
t1=\$(date +%s.%N)
$cmd
t2=\$(date +%s.%N)
echo "\$t0 \$t1 \$t2" >/times
EOF
  echo "fresh_setup: $name: running in $root" >&2
  local status=0
  unshare --mount --propagation private -- bash -c '
    root=$1
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 TERM=dumb bash /run.sh' _ "$root" >"$work/$name.log" 2>&1 || status=$?
  [ "$status" = 0 ] || { echo "fresh_setup: $name failed ($status); the end of $work/$name.log:" >&2
                         tail -20 "$work/$name.log" >&2; exit 1; }
  local t0 t1 t2 debs
  read -r t0 t1 t2 <"$root/times"
  debs=$(bytes "$root/var/cache/apt/archives")
  # The packages once installed: the system's growth, less the downloaded files, the clone and
  # its build folder.
  local installed build
  installed=$(( $(bytes "$root") - $(bytes "$root/src") - debs - before ))
  build=$(bytes "$root/src/fruit-machine/build")
  awk -v c="scripts/$name.sh" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v i="$(mib "$installed")" \
    -v d="$(mib "$debs")" -v b="$(mib "$build")" \
    'BEGIN {printf "| %s | %.0f s | %s MiB | %s MiB | %.0f s | %s MiB |\n", c, t1 - t0, i, d, t2 - t0, b}'
}

echo "| command | packages: install time | installed size | downloads kept by apt | whole command | build/ |"
echo "| --- | ---: | ---: | ---: | ---: | ---: |"
for what; do
  case $what in
    play) measure play "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 bash scripts/play.sh" ;;
    test) measure test "bash scripts/test.sh" ;;
    *) echo "fresh_setup: no measurement '$what' (play, test)" >&2; exit 2 ;;
  esac
done
