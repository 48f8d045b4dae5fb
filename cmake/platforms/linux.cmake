# Every option of the Linux build in one place: the desktop program on SDL2 with X11 and ALSA,
# Debian's libraries, the window tests under Xvfb and the Debian package. Included by the top
# CMakeLists.txt when the target is neither Windows nor the browser.
set(FM_PLATFORM posix)
set(FM_SHELL desktop)
# The window's frame is asked of the window manager through X11; ALSA's own error lines are
# silenced (sound/alsa/).
set(FM_TARGETS ${FM_PLATFORM} ${FM_SHELL} x11 alsa)

find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# What the target folders x11/ and alsa/ need, for the module that has them.
function(fm_platform_module name)
  if(name STREQUAL fm_screen)
    target_link_libraries(fm_screen PRIVATE PkgConfig::X11)
  elseif(name STREQUAL fm_sound)
    target_link_libraries(fm_sound PRIVATE PkgConfig::ALSA)
  endif()
endfunction()

# The program needs nothing more here.
function(fm_platform_program target)
endfunction()

# The whole-program tests: the real window under Xvfb, driven by xdotool.
macro(fm_platform_tests)
  include(${PROJECT_SOURCE_DIR}/tests/desktop_tests.cmake)
  # The cursor the X server shows, for the window tests.
  pkg_check_modules(XFIXES IMPORTED_TARGET xfixes x11)
  if(XFIXES_FOUND)
    add_executable(cursor_probe ${PROJECT_SOURCE_DIR}/tests/e2e/cursor_probe.cpp)
    target_link_libraries(cursor_probe PRIVATE PkgConfig::XFIXES)
    set_target_properties(cursor_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  endif()
  include(${PROJECT_SOURCE_DIR}/tests/bad_input_tests.cmake)
  foreach(name window_test window_frame_test keys_test session_test bad_input_display_test monkey_test
          install_test unlucky_test quit_after_frames_test)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/${name}.sh ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 RESOURCE_LOCK display)
  endforeach()
  # Memcheck over the driver's scripts and some seconds of the game (valgrind from setup.sh), on
  # the plain build only: valgrind cannot run a program built with AddressSanitizer, which
  # checks the same memory its own way.
  if(NOT FM_SANITIZE)
    add_test(NAME memcheck_test
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/memcheck_test.sh ${PROJECT_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR}/tests/fixtures)
    set_tests_properties(memcheck_test PROPERTIES TIMEOUT 600 RESOURCE_LOCK display)
  endif()
endmacro()

# The Debian package.
macro(fm_platform_release)
  include(${PROJECT_SOURCE_DIR}/cmake/debian.cmake)
endmacro()
