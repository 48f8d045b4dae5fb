# One static library per layer folder, built by one rule the same in every folder: its own
# <folder>/*.cpp, and <folder>/<target>/*.cpp for each target this build is for (FM_TARGETS:
# the platform, the shell and what the platform file adds, such as x11). A file in a target
# folder implements a seam that <folder>/<seam>.h declares, and nothing else. A folder's
# main.cpp, or a target folder's, is a program's entry: it goes into the program (of that target
# only), not into the library.
function(fm_module name)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(REMOVE_ITEM sources ${dir}/main.cpp)
  foreach(target IN LISTS FM_TARGETS)
    file(GLOB target_sources CONFIGURE_DEPENDS ${dir}/${target}/*.cpp)
    list(REMOVE_ITEM target_sources ${dir}/${target}/main.cpp)  # a program of that target
    list(APPEND sources ${target_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
