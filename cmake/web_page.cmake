# Writes the page's files that depend on the linked program, after each link of the browser
# build (cmake/platforms/web.cmake):
#
#   cmake -DWEB_DIR=<build>/web -DPAGE_SOURCES=<source>/board/browser -DRECIPES=<recipe file>
#         -DVERSION=<version> -P web_page.cmake
#
# into WEB_DIR: fruit-machine.recipes (the cues' recipes, which the page's cue maker makes its
# cues from), loader.js with the byte count of each file it
# fetches (its progress bar), manifest.webmanifest, and sw.js with the list of the game's files
# and its cache named by the version and a digest of those files, so that every new build
# replaces the offline copy of the one before; then beside each of those files but the PNG icons
# its precompressed copies NAME.br (brotli -q 11) and NAME.gz (gzip -9 -n) for the host to send,
# and sizes.md, the table of the files' sizes raw and compressed that the release and the
# documentation quote.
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
set(files ${first_files} fruit-machine.recipes fruit-machine-cues.js fruit-machine-cues.wasm
    manifest.webmanifest icon-192.png icon-512.png)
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

# The precompressed copies: a host that knows them sends the best one the browser takes without
# compressing anything itself (docs/BUILDING.md). At the highest levels, since they are made once
# per build and fetched by every player; gzip without a name or time, so a rebuild makes the same
# bytes. Not for the PNG icons: PNG is compressed already (gzip saves 1 % of the larger icon and
# nothing of the other: the table below), and they are fetched only to install the page. The
# service worker's list keeps the plain names: the browser asks for those and decodes what the
# host sends.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
if(NOT BROTLI)
  message(FATAL_ERROR "brotli is not installed (bash scripts/setup.sh web)")
endif()
set(served ${files} sw.js)
file(GLOB old_copies ${WEB_DIR}/*.br ${WEB_DIR}/*.gz)
foreach(copy ${old_copies})
  get_filename_component(base ${copy} NAME_WLE)
  if(NOT base IN_LIST served)
    file(REMOVE ${copy})
  endif()
endforeach()

# The size table: each file raw, with gzip -9 and with brotli -q 11 (the icons' measured though
# not kept), and what a host sends a browser that takes brotli; the first frame's share and the
# whole.
set(table "| file | bytes | gzip -9 | brotli -q 11 | sent (br) |\n|---|---:|---:|---:|---:|\n")
foreach(sum first_raw first_gz first_br first_sent all_raw all_gz all_br all_sent)
  set(${sum} 0)
endforeach()
foreach(f ${served})
  set(path ${WEB_DIR}/${f})
  file(SIZE ${path} raw)
  if(f MATCHES "\\.png$")
    execute_process(COMMAND ${GZIP} -9 -n -c ${path} COMMAND wc -c
                    OUTPUT_VARIABLE gz OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -q 11 -c ${path} COMMAND wc -c
                    OUTPUT_VARIABLE br OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(sent ${raw})
  else()
    execute_process(COMMAND ${GZIP} -9 -n -c ${path} OUTPUT_FILE ${path}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -q 11 -c ${path} OUTPUT_FILE ${path}.br
                    COMMAND_ERROR_IS_FATAL ANY)
    file(SIZE ${path}.gz gz)
    file(SIZE ${path}.br br)
    set(sent ${br})
  endif()
  string(APPEND table "| ${f} | ${raw} | ${gz} | ${br} | ${sent} |\n")
  foreach(kind raw gz br sent)
    math(EXPR all_${kind} "${all_${kind}} + ${${kind}}")
    if(f IN_LIST first_files)
      math(EXPR first_${kind} "${first_${kind}} + ${${kind}}")
    endif()
  endforeach()
endforeach()
list(JOIN first_files ", " first_names)
string(REPLACE "fruit-machine." "." first_names "${first_names}")
string(APPEND table "| to the first frame (${first_names}) "
       "| ${first_raw} | ${first_gz} | ${first_br} | ${first_sent} |\n")
string(APPEND table "| every file | ${all_raw} | ${all_gz} | ${all_br} | ${all_sent} |\n")
file(WRITE ${WEB_DIR}/../web-sizes.md.tmp "${table}")
file(COPY_FILE ${WEB_DIR}/../web-sizes.md.tmp ${WEB_DIR}/../web-sizes.md ONLY_IF_DIFFERENT)
file(REMOVE ${WEB_DIR}/../web-sizes.md.tmp)
