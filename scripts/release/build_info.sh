# Sourced by the release scripts of the cross-built targets: builds the target with its build
# script ($2) into its folder ($1), then sets `version` (the project's, as CMake has it) and
# `prefix` (the target's libraries, for their licence texts) from that build's cache.
release_build() {
  local dir=$1 build_script=$2
  bash "$build_script" >&2
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$dir/CMakeCache.txt")
  [ -n "$version" ] || { echo "release: no project version in $dir/CMakeCache.txt" >&2; exit 1; }
  prefix=$(sed -n 's/^FM_DEPS_PREFIX:[A-Z]*=//p' "$dir/CMakeCache.txt")
}
