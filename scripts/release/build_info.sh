# Sourced by the release scripts: release_build builds a cross-built target with its build
# script ($2) into its folder ($1), then sets `version` (the project's, as CMake has it) and
# `prefix` (the target's libraries, for their licence texts) from that build's cache.
release_build() {
  local dir=$1 build_script=$2
  bash "$build_script" >&2
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$dir/CMakeCache.txt")
  [ -n "$version" ] || { echo "release: no project version in $dir/CMakeCache.txt" >&2; exit 1; }
  prefix=$(sed -n 's/^FM_DEPS_PREFIX:[A-Z]*=//p' "$dir/CMakeCache.txt")
}

# What makes a release rebuild byte for byte: every time stamp is SOURCE_DATE_EPOCH (the last
# commit's time unless the caller set one), and every file and folder mode comes from the install
# rules and this umask, never from the builder's own.
release_reproducible() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || {
      echo "release: SOURCE_DATE_EPOCH is not set and this folder is no git clone to take it from" >&2
      exit 1
    }
  fi
  export SOURCE_DATE_EPOCH
  umask 022
}

# Packs folder $1/$2 into the zip $3 so that the same files give the same bytes: entries in a
# fixed order, every time SOURCE_DATE_EPOCH (as UTC: a zip keeps local times), modes 0644 for
# files and 0755 for folders whatever the umask, and no extra fields (owners, extended times).
release_zip() {
  local parent=$1 name=$2 out=$3
  find "$parent/$name" -type d -exec chmod 0755 {} +
  find "$parent/$name" -type f -exec chmod 0644 {} +
  find "$parent/$name" -exec env TZ=UTC0 touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$out"
  (cd "$parent" && find "$name" -type f | LC_ALL=C sort | TZ=UTC0 zip -q -X -9 "$out" -@)
}
