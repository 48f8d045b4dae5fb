#!/usr/bin/env bash
# The layer table of docs/ARCHITECTURE.md, checked on the tree: each folder's files include only
# the layers the table allows it, the folders below the screen include no SDL, and no shared file
# of a library asks which platform it is on (that is what target folders are for).
#   bash tests/layers_test.sh SOURCE_DIR
set -uo pipefail

# folder: the layers its files may include (itself always): a layer, a folder of one (all its
# files), or one file.
declare -A may=(
  [machine]=""
  [archive]=""
  [draw]="archive machine"
  [sound]=""
  [screen]=""
  [input]="machine screen/frame_map.h"
  [session]="input machine archive"
  [board]="machine archive draw sound screen input session"
  [tools]="archive draw machine sound/synth"
  [tools/sim]="machine"
)

# Prints one line for every broken rule in the tree at $1.
scan() {
  local root=$1 folder file included layer allowed ok
  for folder in "${!may[@]}"; do
    [ -d "$root/$folder" ] || continue
    local depth=()
    [ "$folder" = tools ] && depth=(-maxdepth 1)  # tools/sim/ has a row of its own
    while IFS= read -r file; do
      while IFS= read -r included; do
        layer=${included%%/*}
        [ "$included" = "$layer" ] && continue  # a generated header (version.h, install_layout.h)
        [ "$layer" = "${folder%%/*}" ] && continue
        ok=0
        for allowed in ${may[$folder]}; do
          if [ "$allowed" = "$layer" ] || [ "$allowed" = "$included" ] ||
            [ "${included#"$allowed"/}" != "$included" ]; then
            ok=1
          fi
        done
        [ $ok = 1 ] ||
          echo "${file#"$root"/} includes \"$included\": $folder/ may include ${may[$folder]:-no other layer}"
      done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done < <(find "$root/$folder" "${depth[@]}" \( -name '*.cpp' -o -name '*.h' \) | sort)
  done
  # No SDL below the screen: the rules, the archive, the drawing, the cue synthesiser and the
  # hands run without it.
  for folder in machine archive draw sound/synth input session tools; do
    [ -d "$root/$folder" ] || continue
    grep -rlE '^#include <SDL' "$root/$folder" --include='*.cpp' --include='*.h' |
      sed "s|^$root/||; s|\$| includes SDL|"
  done
  # No platform #if in a library's shared files.
  for folder in machine archive draw sound screen input session board; do
    [ -d "$root/$folder" ] || continue
    grep -lE '^#\s*(if|ifdef|ifndef|elif).*(_WIN32|__EMSCRIPTEN__|__linux__|__APPLE__)' \
      "$root/$folder"/*.cpp "$root/$folder"/*.h 2>/dev/null |
      sed "s|^$root/||; s|\$| asks which platform it is on: that belongs in a target folder|"
  done
}

# The check must see each kind of fault, or it has gone blind.
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/machine" "$planted/input" "$planted/draw" "$planted/tools" "$planted/sound/synth"
printf '#include "board/loop.h"\n' >"$planted/machine/up.h"
printf '#include <SDL.h>\n' >"$planted/input/sdl.cpp"
printf '#if defined(_WIN32)\n#endif\n' >"$planted/draw/ask.cpp"
# A tool may take the synthesiser from sound/, not the rest of that layer (its SDL player).
printf '#include "sound/synth/cue_synth.h"\n#include "sound/sound.h"\n' >"$planted/tools/player.cpp"
printf '#include <SDL_audio.h>\n' >"$planted/sound/synth/sdl.cpp"
found=$(scan "$planted" | wc -l)
if [ "$found" != 5 ]; then
  echo "FAIL: the check found $found of the 5 faults planted in a tree:"
  scan "$planted"
  exit 1
fi

broken=$(scan "${1:-$(dirname "$0")/..}")
if [ -n "$broken" ]; then
  echo "FAIL: the layers break the table of docs/ARCHITECTURE.md:"
  echo "$broken"
  exit 1
fi
echo "every layer includes only what docs/ARCHITECTURE.md allows"
