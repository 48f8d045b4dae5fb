# A cross build's libraries come from one prefix of the dependency cache (scripts/deps.sh,
# <cache>/<target>-<key>), whose key changes with every change of their sources or recipe. CMake
# keeps what it found in its cache, so a build folder configured against an older prefix would
# go on linking the older libraries: every cached result that names another prefix of the same
# target is forgotten, and its search runs again.
function(fm_use_deps_prefix)
  get_filename_component(cache_dir "${FM_DEPS_PREFIX}" DIRECTORY)
  get_filename_component(name "${FM_DEPS_PREFIX}" NAME)
  string(REGEX REPLACE "-[0-9a-f]+$" "-" stem "${name}")
  set(others "${cache_dir}/${stem}")
  get_cmake_property(entries CACHE_VARIABLES)
  set(forgotten 0)
  foreach(entry ${entries})
    get_property(value CACHE ${entry} PROPERTY VALUE)
    string(FIND "${value}" "${others}" at)
    string(FIND "${value}" "${FM_DEPS_PREFIX}" current)
    if(NOT at EQUAL -1 AND current EQUAL -1)
      unset(${entry} CACHE)
      math(EXPR forgotten "${forgotten} + 1")
    endif()
  endforeach()
  if(forgotten GREATER 0)
    # pkg-config's results are kept under names of their own: check the modules again.
    foreach(entry ${entries})
      if(entry MATCHES "^__pkg_config_checked_")
        unset(${entry} CACHE)
      endif()
    endforeach()
    message(STATUS "Libraries from ${FM_DEPS_PREFIX}: ${forgotten} results of an older prefix forgotten")
  endif()
endfunction()
