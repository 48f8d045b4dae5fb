#!/usr/bin/env bash
# The Windows program as a player's system sees it before it runs: its manifest runs it as the
# user who starts it on Windows 7 to 11, its version resource names the company and the
# copyright, and the stripped program the zip ships holds no path of the machine it was built on.
#
#   bash tests/windows/exe_test.sh EXE SOURCE_DIR BUILD_DIR
set -euo pipefail
exe=$1 source=$(cd "$2" && pwd) build=$(cd "$3" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -s "$exe" ] || fail "no program at $exe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The manifest is stored as it was written, in UTF-8.
strings -a "$exe" >"$work/strings"
grep -q '<requestedExecutionLevel level="asInvoker"' "$work/strings" ||
  fail "the manifest does not ask to run as the invoker"
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
  1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -q "<supportedOS Id=\"{$os}\"/>" "$work/strings" ||
    fail "the manifest does not name the Windows version {$os} as supported"
done

# The version resource's strings are UTF-16, each key followed by its value.
strings -a -el "$exe" >"$work/wide"
value_of() { awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }' "$work/wide"; }
[ "$(value_of CompanyName)" = fruit-machine ] ||
  fail "CompanyName is \"$(value_of CompanyName)\", not fruit-machine"
[[ "$(value_of LegalCopyright)" =~ ^Copyright\ \(C\)\ [0-9]{4}\ the\ fruit-machine\ project$ ]] ||
  fail "LegalCopyright is \"$(value_of LegalCopyright)\""

# The program as the zip has it (scripts/release/windows.sh strips it).
cp "$exe" "$work/shipped.exe"
x86_64-w64-mingw32-strip "$work/shipped.exe"
strings -a "$work/shipped.exe" >"$work/shipped"
strings -a -el "$work/shipped.exe" >>"$work/shipped"
for dir in "$source" "$build"; do
  if grep -qF "$dir" "$work/shipped"; then
    fail "the program holds the build machine's path $dir: $(grep -F "$dir" "$work/shipped" | head -n3)"
  fi
done
# Nor the paths of the libraries it links (built by scripts/deps/windows.sh, under the cache).
others=$(grep -E '^/(root|home|tmp|work|build)/|/\.cache/' "$work/shipped" || true)
[ -z "$others" ] || fail "the program holds its libraries' build paths: $(head -n3 <<<"$others")"
echo "windows exe test passed"
