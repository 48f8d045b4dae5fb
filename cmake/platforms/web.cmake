# The browser build: every build option of that target in one place. Configured with Debian's
# emscripten (emcmake), included by the top CMakeLists.txt when the target is the browser:
#
#   emcmake cmake -S . -B build-web -DFM_DEPS_PREFIX=$(bash scripts/deps.sh web) \
#     -DFM_NATIVE_TOOLS=build/fm-native-tools.cmake
#
# Out comes <build>/web/: index.html with its loader.js, fruit-machine.js, .wasm, .data (the
# artwork archive, preloaded as res.asdb in the working folder), .recipes (the cues' recipes,
# fetched after the first frame; the page's cue maker, fruit-machine-cues.js and .wasm, a Web
# Worker, makes its cues from them), the manifest with its two
# icons and the service worker sw.js, each but the icons with its precompressed .br and .gz beside
# it: a folder of static files any web server can host. <build>/web-sizes.md is the table of
# their sizes.
# The unit tests that apply run under node through ctest.

set(FM_PLATFORM posix)
set(FM_SHELL browser)
set(FM_TARGETS ${FM_PLATFORM} ${FM_SHELL})

set(FM_DEPS_PREFIX "" CACHE PATH "The browser's libraries: the prefix printed by scripts/deps.sh web")
if(NOT EXISTS "${FM_DEPS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build needs its libraries: -DFM_DEPS_PREFIX=$(bash scripts/deps.sh web)")
endif()

# Debian's emcc finds its JavaScript modules only through NODE_PATH; the compiler checks and the
# build both run it.
if(NOT DEFINED ENV{NODE_PATH})
  set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
# Every link runs emcc's JavaScript tools too, from whatever shell starts the build.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH}")

# Our own code for size, as the libraries are: the page's program is what its first frame waits
# for, and its hot work (a frame's copies) is bulk memory either way.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")

# The code reports failing handlers through exceptions; emscripten leaves them off by default.
# WebAssembly's own exceptions, not emscripten's emulation of them in JavaScript, which sends
# every call that might throw out to JavaScript and back (a third of a lamp tick's work on a
# phone's CPU): every browser the page runs in has them, as has node.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# Copies as one instruction of the machine (WebAssembly's bulk memory, in every browser the page
# runs in and in node): the board's background is a copy of its 600 rows at every frame, which as
# a loop of words was most of composing a frame on a phone's CPU.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# Libraries: SDL2 by its CMake package, SQLite and libpng by pkg-config, all from the prefix.
include(${PROJECT_SOURCE_DIR}/cmake/deps_prefix.cmake)
fm_use_deps_prefix()
list(APPEND CMAKE_FIND_ROOT_PATH ${FM_DEPS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${FM_DEPS_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${FM_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
# Ours, not the SDL2 package of emscripten's own sysroot (its port downloads at build time).
find_package(SDL2 REQUIRED CONFIG PATHS ${FM_DEPS_PREFIX}/lib/cmake/SDL2 NO_DEFAULT_PATH)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(PkgConfig::PNG INTERFACE ${FM_DEPS_PREFIX}/lib/libz.a)

# Unit tests and test discovery run under node; its built-in fetch breaks this emscripten's
# loader there. (emcmake's own emulator flag is refused by Debian's node.)
find_program(FM_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FM_NODE} --no-experimental-fetch)

# The target folders posix/ and browser/ need no library beyond their module's.
function(fm_platform_module name)
endfunction()

# The page. The cues are not linked in: the page fetches their recipes after its first frame and
# its cue maker, a Web Worker, makes them (fruit-machine.recipes, fruit-machine-cues.js and .wasm,
# sound/synth/browser/; the program takes each in, sound/browser/cue_table.cpp); it plays them with the
# browser's Web Audio, so SDL's audio is never started there (sound/browser/sound.cpp).
set(FM_WEB_DIR ${PROJECT_BINARY_DIR}/web)
# The archive's pictures unpacked: the page's archive is served compressed whole (brotli or
# gzip, cmake/web_page.cmake), and brotli packs the board's plain pixels into 68 KB where the
# PNG's own deflate took 104 KB. (Gzip packs them about as well as the PNG did.)
set(FM_ART_UNPACKED --unpacked)
function(fm_platform_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${FM_WEB_DIR}
    SUFFIX .js
    LINK_DEPENDS ${PROJECT_BINARY_DIR}/res.asdb)
  # Linked for size (wasm-opt -Oz over the whole program, emscripten's small allocator): the
  # program is most of what the page waits for before its first frame; the frame's own work is a
  # few copies either way, and while the game runs it allocates only a few short strings.
  target_link_options(${target} PRIVATE
    -Oz
    -sMALLOC=emmalloc
    -sENVIRONMENT=web
    "SHELL:--preload-file ${PROJECT_BINARY_DIR}/res.asdb@/res.asdb")
  set(FM_VERSION ${PROJECT_VERSION})
  configure_file(${PROJECT_SOURCE_DIR}/board/browser/index.html ${FM_WEB_DIR}/index.html @ONLY)
  # The page's own scripts: the board's size and place, and its input.
  # (Each beside the code it works with: the page seam, the hands.)
  configure_file(${PROJECT_SOURCE_DIR}/screen/browser/layout.js ${FM_WEB_DIR}/layout.js COPYONLY)
  configure_file(${PROJECT_SOURCE_DIR}/input/browser/input.js ${FM_WEB_DIR}/input.js COPYONLY)

  # The installable page: the icon at the two sizes its manifest names, rendered like the
  # desktop's; then, after each link, the files that depend on the program (cmake/web_page.cmake:
  # the recipe file, the loader with the byte counts, the service worker with the version, the
  # manifest, every fetched file's precompressed .br and .gz, and the size table web-sizes.md).
  set(page ${PROJECT_SOURCE_DIR}/board/browser)
  set(icons)
  foreach(size 192 512)
    add_custom_command(
      OUTPUT ${FM_WEB_DIR}/icon-${size}.png
      COMMAND mkart ${PROJECT_SOURCE_DIR}/assets/icon.svg ${FM_WEB_DIR}/icon-${size}.png ${size}
      DEPENDS mkart ${PROJECT_SOURCE_DIR}/assets/icon.svg
      COMMENT "Rendering the page's icon at ${size} pixels"
      VERBATIM)
    list(APPEND icons ${FM_WEB_DIR}/icon-${size}.png)
  endforeach()
  # The cue maker: a program of its own, the synthesiser and the recipe parser and nothing of the
  # board, that the page runs as a Web Worker after its first frame (sound/synth/browser/).
  set(maker_script ${PROJECT_SOURCE_DIR}/sound/synth/browser/cue_worker.js)
  add_executable(fruit-machine-cues ${PROJECT_SOURCE_DIR}/sound/synth/browser/main.cpp)
  target_link_libraries(fruit-machine-cues PRIVATE fm_cue_synth)
  set_target_properties(fruit-machine-cues PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${FM_WEB_DIR}
    SUFFIX .js
    LINK_DEPENDS ${maker_script})
  target_link_options(fruit-machine-cues PRIVATE
    -Oz -sMALLOC=emmalloc --no-entry -sENVIRONMENT=worker -sFILESYSTEM=0 "SHELL:--pre-js ${maker_script}")

  set(recipes ${PROJECT_BINARY_DIR}/fruit-machine.recipes)  # written by assets/cues.cmake
  add_custom_command(
    OUTPUT ${FM_WEB_DIR}/loader.js ${FM_WEB_DIR}/sw.js ${FM_WEB_DIR}/fruit-machine.recipes
           ${FM_WEB_DIR}/manifest.webmanifest ${PROJECT_BINARY_DIR}/web-sizes.md
    COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${FM_WEB_DIR} -DPAGE_SOURCES=${page} -DRECIPES=${recipes}
            -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
    DEPENDS ${target} fruit-machine-cues ${recipes} ${icons} ${FM_WEB_DIR}/index.html ${FM_WEB_DIR}/layout.js
            ${FM_WEB_DIR}/input.js ${page}/loader.js ${page}/sw.js
            ${page}/manifest.webmanifest ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
    COMMENT "Writing the page's loader, service worker and size table"
    VERBATIM)
  add_custom_target(web_page ALL DEPENDS ${FM_WEB_DIR}/sw.js ${icons})
endfunction()

# Unit tests under node: the modules that do not need a window, with the real file system.
# Debian's GoogleTest sources, built for this target (they define the GTest:: names).
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(FM_TEST_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The page in headless chromium (tests/web/, puppeteer-core from tests/web/package-lock.json:
# `npm ci` there first). The native build beside the imported tools gives fruit-sim.
macro(fm_platform_tests)
  get_filename_component(FM_NATIVE_BUILD_DIR ${FM_NATIVE_TOOLS} DIRECTORY)
  add_test(NAME browser_test
           COMMAND ${FM_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/game.test.js)
  set_tests_properties(browser_test PROPERTIES TIMEOUT 600 ENVIRONMENT
    "FM_WEB_DIR=${FM_WEB_DIR};FM_BOARD_FRAME=$<TARGET_FILE:board-frame>;FM_ARCHIVE=${PROJECT_BINARY_DIR}/res.asdb;FM_SIM=${FM_NATIVE_BUILD_DIR}/fruit-sim")
  # Screens, touch, wheels, keys and screen readers.
  add_test(NAME browser_devices_test
           COMMAND ${FM_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/devices.test.js)
  set_tests_properties(browser_devices_test PROPERTIES TIMEOUT 900 ENVIRONMENT
    "FM_WEB_DIR=${FM_WEB_DIR};FM_SOURCE_DIR=${PROJECT_SOURCE_DIR};FM_SIM=${FM_NATIVE_BUILD_DIR}/fruit-sim")
  # Firefox ESR through WebDriver BiDi.
  add_test(NAME browser_firefox_test
           COMMAND ${FM_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/firefox.test.js)
  set_tests_properties(browser_firefox_test PROPERTIES TIMEOUT 600 ENVIRONMENT
    "FM_WEB_DIR=${FM_WEB_DIR}")
  # Loading: progress, the cues after the board, named fetch errors, a clean console, the
  # manifest and the service worker, the offline reload.
  add_test(NAME browser_loading_test
           COMMAND ${FM_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/loading.test.js)
  set_tests_properties(browser_loading_test PROPERTIES TIMEOUT 600 ENVIRONMENT
    "FM_WEB_DIR=${FM_WEB_DIR};FM_CUE_DIR=${PROJECT_BINARY_DIR}/cues")
  # The host: tests/web/serve.js's choice of encoding for a table of Accept-Encoding headers
  # (no browser); the build's precompressed .br and .gz files, each the file byte for byte.
  add_test(NAME web_serve_test COMMAND ${FM_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/serve.test.js)
  add_test(NAME web_precompressed_test
           COMMAND ${FM_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/precompressed.test.js)
  set_tests_properties(web_precompressed_test PROPERTIES ENVIRONMENT "FM_WEB_DIR=${FM_WEB_DIR}")
  # The cue tests check the cues as the page plays them: made from its recipe file before the
  # first test, and compared byte for byte with the native mkcues' files; the making itself has
  # a test of its own.
  target_sources(cues_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/sound/browser/cues_made.cpp)
  fm_test(cue_arrival_test fm_sound)
endmacro()

# The web folder and its zip are packed by scripts/release/web.sh.
macro(fm_platform_release)
endmacro()
