# Every option of the Windows build in one place. Included by the top CMakeLists.txt when the
# target is Windows (the toolchain file cmake/platforms/mingw-w64-x86_64.toolchain.cmake):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/platforms/mingw-w64-x86_64.toolchain.cmake \
#     -DFM_DEPS_PREFIX=$(bash scripts/deps.sh windows) \
#     -DFM_NATIVE_TOOLS=build/fm-native-tools.cmake
#
# One static fruit-machine.exe (it imports only system DLLs), a GUI program with its icon, a
# version resource and a manifest declaring DPI awareness; unit tests run through Wine.
set(FM_PLATFORM windows)
set(FM_SHELL desktop)
set(FM_TARGETS ${FM_PLATFORM} ${FM_SHELL})

set(FM_DEPS_PREFIX "" CACHE PATH "The prefix printed by: bash scripts/deps.sh windows")
if(NOT EXISTS "${FM_DEPS_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "The Windows build needs SDL2, SQLite, libpng and zlib built for Windows: "
                      "-DFM_DEPS_PREFIX=$(bash scripts/deps.sh windows)")
endif()
include(${PROJECT_SOURCE_DIR}/cmake/deps_prefix.cmake)
fm_use_deps_prefix()
list(PREPEND CMAKE_PREFIX_PATH ${FM_DEPS_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${FM_DEPS_PREFIX})
# pkg-config sees only the Windows libraries, never this machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${FM_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The wide (UTF-16) Windows API; no min/max macros in the way of std::min and std::max.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# The program's own main is its entry (mingw-w64's start-up code calls main in a GUI program
# too), so SDL's header must not rename it to SDL_main for SDL2main's WinMain.
add_compile_definitions(SDL_MAIN_HANDLED)
# No path of the build machine in the program: source and build folders are named relative to
# themselves (the build folder, when inside the source, takes its own map first).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
# Everything linked in: libstdc++, libgcc, winpthreads and the libraries above.
add_link_options(-static)

# Test programs run under Wine in a prefix of their own, made anew for each ctest run (the
# emulator_setup test) and removed after it.
set(FM_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(fm_wine ${PROJECT_SOURCE_DIR}/tests/windows/wine_emulator.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${fm_wine} ${FM_WINE_PREFIX})
set(FM_TEST_EMULATOR_SETUP bash ${fm_wine} --fresh ${FM_WINE_PREFIX})
set(FM_TEST_EMULATOR_CLEANUP bash ${fm_wine} --remove ${FM_WINE_PREFIX})

# SDL2 is a static library here; the rest of the build names it SDL2::SDL2 as on Linux.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  set_target_properties(SDL2::SDL2-static PROPERTIES IMPORTED_GLOBAL TRUE)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

# The target folders windows/ and desktop/ need no library beyond their module's.
function(fm_platform_module name)
endfunction()

# GoogleTest for Windows from the sources Debian's libgtest-dev ships.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The program's version in the forms the resources take.
set(FM_VERSION_DOTS ${PROJECT_VERSION})
while(FM_VERSION_DOTS MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?$")
  string(APPEND FM_VERSION_DOTS ".0")
endwhile()
string(REPLACE "." "," FM_VERSION_COMMAS ${FM_VERSION_DOTS})

# The game becomes a GUI program with its resources.
function(fm_platform_program target)
  set(dir ${PROJECT_BINARY_DIR}/windows)
  set(FM_ICON ${dir}/fruit-machine.ico)
  set(FM_MANIFEST ${dir}/fruit-machine.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/fruit-machine.manifest.in ${FM_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/fruit-machine.rc.in ${dir}/fruit-machine.rc
                 @ONLY)
  # The icon in the sizes Explorer and the task bar ask for, from the desktop icon's pictures
  # (assets/desktop.cmake: 48, 64, 128 and 256 pixels; 32 and 16 are made from the 64).
  find_program(FM_CONVERT convert REQUIRED)
  set(pictures)
  foreach(size 256 128 64 48)
    list(APPEND pictures ${PROJECT_BINARY_DIR}/assets/desktop/icon-${size}.png)
  endforeach()
  set(small ${PROJECT_BINARY_DIR}/assets/desktop/icon-64.png)
  add_custom_command(
    OUTPUT ${FM_ICON}
    COMMAND ${FM_CONVERT} ${pictures} ( ${small} -resize 32x32 ) ( ${small} -resize 16x16 )
            ${FM_ICON}
    DEPENDS ${pictures}
    COMMENT "Making the Windows icon"
    VERBATIM)
  add_custom_target(windows_icon DEPENDS ${FM_ICON})
  add_dependencies(windows_icon desktop_files)  # the pictures are made in assets/
  add_dependencies(${target} windows_icon)
  target_sources(${target} PRIVATE ${dir}/fruit-machine.rc)
  set_source_files_properties(${dir}/fruit-machine.rc TARGET_DIRECTORY ${target} PROPERTIES
                              OBJECT_DEPENDS "${FM_ICON};${FM_MANIFEST}")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  # The link's map: which libraries went into the program (tests/windows/licenses_test.sh).
  target_link_options(${target} PRIVATE -Wl,-Map=${PROJECT_BINARY_DIR}/${target}.map)
endfunction()

# The desktop's tests under Wine, with this machine's own board-frame and asdb: the window test
# at 100 % and at 200 % (192 dots an inch), the bad-input cases on screen, and those that need
# no display in one node run (tests/e2e/bad_input/; its report names each case, and why any is
# not run against Windows), the frame under a window manager, the starts of a Windows player
# (other folders, a title-bar drag) and the pointer sweep at 125 %, 150 %, 175 % and 200 %. And
# the program itself: every library the link took has its notice among those the zip ships;
# manifest, version and no build paths.
macro(fm_platform_tests)
  add_test(NAME windows_licenses_test
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/licenses_test.sh
                   ${PROJECT_BINARY_DIR}/fruit-machine.map ${FM_DEPS_PREFIX} ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR})
  add_test(NAME windows_exe_test
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/exe_test.sh
                   $<TARGET_FILE:fruit-machine> ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  include(${PROJECT_SOURCE_DIR}/tests/desktop_tests.cmake)
  add_test(NAME bad_input_headless_wine96
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/under_wine.sh
                   ${PROJECT_SOURCE_DIR}/tests/e2e/bad_input/headless.test.js ${PROJECT_BINARY_DIR}
                   $<TARGET_FILE_DIR:board-frame> 96)
  set_tests_properties(bad_input_headless_wine96 PROPERTIES TIMEOUT 600)
  foreach(run window_test:96 window_test:192 bad_input_display_test:96 unlucky_test:96
              window_frame_test:96 windows_start_test:96 session_test:192 pointer_sweep_test:120
              pointer_sweep_test:144 pointer_sweep_test:168 pointer_sweep_test:192)
    string(REPLACE ":" ";" run ${run})
    list(GET run 0 name)
    list(GET run 1 dpi)
    add_test(NAME ${name}_wine${dpi}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/under_wine.sh ${name} ${PROJECT_BINARY_DIR}
                     $<TARGET_FILE_DIR:board-frame> ${dpi})
    set_tests_properties(${name}_wine${dpi} PROPERTIES TIMEOUT 300 RESOURCE_LOCK display)
  endforeach()
  # At 144 dpi the board is 600 x 900: on a 1920 x 1080 screen it must be moved up to stay on it.
  add_test(NAME unlucky_test_wine144
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/under_wine.sh unlucky_test
                   ${PROJECT_BINARY_DIR} $<TARGET_FILE_DIR:board-frame> 144)
  set_tests_properties(unlucky_test_wine144 PROPERTIES TIMEOUT 300 RESOURCE_LOCK display
                       ENVIRONMENT "UNLUCKY_ONLY=1920 x 1080")
  # Some eight hundred to a thousand presses each, every one handled under Wine.
  set_tests_properties(pointer_sweep_test_wine120 pointer_sweep_test_wine144
                       pointer_sweep_test_wine168 pointer_sweep_test_wine192
                       PROPERTIES TIMEOUT 600)
endmacro()

# The zip is packed by scripts/release/windows.sh.
macro(fm_platform_release)
endmacro()
