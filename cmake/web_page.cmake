# Writes the page's files that depend on the linked program, after each link of the browser
# build (cmake/platforms/web.cmake):
#
#   cmake -DWEB_DIR=<build>/web -DPAGE_SOURCES=<source>/board/browser -DRECIPES=<recipe file>
#         -DVERSION=<version> -P web_page.cmake
#
# into WEB_DIR: fruit-machine.recipes (the cues' recipes, which the page makes its cues from), loader.js with the byte count of each file it
# fetches (its progress bar), manifest.webmanifest, and sw.js with the list of the game's files
# and its cache named by the version and a digest of those files, so that every new build
# replaces the offline copy of the one before; then sizes.md, the table of the files' sizes
# raw and compressed that the release and the documentation quote.
cmake_minimum_required(VERSION 3.25)
foreach(v WEB_DIR PAGE_SOURCES RECIPES VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "web_page.cmake needs -D${v}=...")
  endif()
endforeach()

file(COPY_FILE ${RECIPES} ${WEB_DIR}/fruit-machine.recipes ONLY_IF_DIFFERENT)
file(COPY_FILE ${PAGE_SOURCES}/manifest.webmanifest ${WEB_DIR}/manifest.webmanifest
     ONLY_IF_DIFFERENT)

foreach(kind js wasm data)
  file(SIZE ${WEB_DIR}/fruit-machine.${kind} bytes)
  string(TOUPPER ${kind} KIND)
  set(FM_${KIND}_BYTES ${bytes})
endforeach()
set(FM_VERSION ${VERSION})
configure_file(${PAGE_SOURCES}/loader.js ${WEB_DIR}/loader.js @ONLY)

# Everything the page loads, in the order the service worker caches it: first what its first
# frame needs, then the rest.
set(first_files index.html layout.js input.js loader.js fruit-machine.js fruit-machine.wasm
    fruit-machine.data)
set(files ${first_files} fruit-machine.recipes manifest.webmanifest icon-192.png icon-512.png)
set(digests "")
set(quoted "")
foreach(f ${files})
  file(SHA256 ${WEB_DIR}/${f} d)
  string(APPEND digests "${d}\n")
  list(APPEND quoted "'${f}'")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING ${all} 0 12 short)
set(FM_CACHE_VERSION "${VERSION}-${short}")
list(JOIN quoted ", " FM_CACHE_FILES)
configure_file(${PAGE_SOURCES}/sw.js ${WEB_DIR}/sw.js @ONLY)

# The size table: each file as served raw and with gzip -9, the first frame's share and the whole.
find_program(GZIP gzip REQUIRED)
set(table "| file | bytes | gzip -9 |\n|---|---:|---:|\n")
set(first_raw 0)
set(first_gz 0)
set(all_raw 0)
set(all_gz 0)
foreach(f ${files} sw.js)
  file(SIZE ${WEB_DIR}/${f} raw)
  execute_process(COMMAND ${GZIP} -9nc ${WEB_DIR}/${f} COMMAND wc -c
                  OUTPUT_VARIABLE gz OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND table "| ${f} | ${raw} | ${gz} |\n")
  math(EXPR all_raw "${all_raw} + ${raw}")
  math(EXPR all_gz "${all_gz} + ${gz}")
  if(f IN_LIST first_files)
    math(EXPR first_raw "${first_raw} + ${raw}")
    math(EXPR first_gz "${first_gz} + ${gz}")
  endif()
endforeach()
list(JOIN first_files ", " first_names)
string(REPLACE "fruit-machine." "." first_names "${first_names}")
string(APPEND table "| to the first frame (${first_names}) | ${first_raw} | ${first_gz} |\n")
string(APPEND table "| every file | ${all_raw} | ${all_gz} |\n")
file(WRITE ${WEB_DIR}/../web-sizes.md.tmp "${table}")
file(COPY_FILE ${WEB_DIR}/../web-sizes.md.tmp ${WEB_DIR}/../web-sizes.md ONLY_IF_DIFFERENT)
file(REMOVE ${WEB_DIR}/../web-sizes.md.tmp)
