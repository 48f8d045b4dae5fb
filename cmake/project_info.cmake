# The version and the install layout, set once here and handed to the code through two
# generated headers (target project_info): version.h and install_layout.h.
#
# The layout is the one Linux distributions use for games: the program in games/ and its data
# in share/games/fruit-machine/ under the prefix. The game finds its installed archive from its
# own folder, so only the relation between the two is built in, never the prefix.
set(FM_INSTALL_BINDIR games CACHE STRING "Where the game is installed, relative to the prefix")
set(FM_INSTALL_DATADIR share/games/fruit-machine CACHE STRING
    "Where the game's archive is installed, relative to the prefix")
foreach(dir FM_INSTALL_BINDIR FM_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix, not ${${dir}}")
  endif()
endforeach()
cmake_path(RELATIVE_PATH FM_INSTALL_DATADIR BASE_DIRECTORY "${FM_INSTALL_BINDIR}"
           OUTPUT_VARIABLE FM_DATA_FROM_BIN)

# Installed folders as Debian has them, whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(FM_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${FM_GENERATED_DIR}/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_layout.h.in ${FM_GENERATED_DIR}/install_layout.h
               @ONLY)
add_library(project_info INTERFACE)
target_include_directories(project_info INTERFACE ${FM_GENERATED_DIR})

# The release history is cmake/debian/changelog; its newest entry must be this version, and its
# date becomes the release date of the manual page and of the AppStream metadata.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog FM_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT FM_CHANGELOG_TOP MATCHES "^fruit-machine \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog starts with '${FM_CHANGELOG_TOP}': its newest "
                      "entry must be fruit-machine (${PROJECT_VERSION}), the project's version")
endif()
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog FM_CHANGELOG_TRAILER
     REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
if(NOT FM_CHANGELOG_TRAILER MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "cmake/debian/changelog: the newest entry has no date line")
endif()
set(FM_RELEASE_DAY ${CMAKE_MATCH_1})
set(FM_RELEASE_YEAR ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" FM_RELEASE_MONTH)
if(FM_RELEASE_MONTH EQUAL -1)
  message(FATAL_ERROR "cmake/debian/changelog: '${CMAKE_MATCH_2}' is not a month")
endif()
math(EXPR FM_RELEASE_MONTH "${FM_RELEASE_MONTH} + 1")
foreach(part FM_RELEASE_MONTH FM_RELEASE_DAY)
  string(LENGTH "${${part}}" n)
  if(n EQUAL 1)
    set(${part} "0${${part}}")
  endif()
endforeach()
set(FM_RELEASE_DATE "${FM_RELEASE_YEAR}-${FM_RELEASE_MONTH}-${FM_RELEASE_DAY}")

# The game's AppStream id and its home on the web. The project has no web address of its own
# yet: both stand on example.org, reserved for examples, until it has one (docs/DECISIONS.md).
set(FM_APP_ID org.example.fruit_machine)
set(FM_HOMEPAGE_URL "https://fruit-machine.example.org" CACHE STRING
    "The game's home page; its screenshot is expected at <this>/screenshot.png")
