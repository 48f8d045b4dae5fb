# Files built into a program as read-only data, for every object format (ELF, COFF, wasm): each
# file becomes a generated C source holding its bytes, so no assembler directive is involved.
#
#   fm_embed(<target> <symbol prefix> <file>...)
#
# makes the static library <target> with, for each file <name>.<ext>, the symbols
#   const unsigned char <prefix><name>[];       the bytes
#   const size_t        <prefix><name>_size;    their count
# (names made C identifiers). Declare them extern "C" where they are read. A file's source is
# written again whenever the file changes.
if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DIN=<file> -DOUT=<source> -DSYMBOL=<name> -P embed.cmake: writes one source.
  file(READ "${IN}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # A string literal of escapes: compilers read it many times faster than a list of numbers.
  # C takes a literal exactly as long as the array without its closing zero.
  if(size EQUAL 0)
    set(init "[1] = \"\"")  # C has no empty arrays; the size says 0
  else()
    string(REGEX REPLACE "(................................................................)"
           "\\1\"\n\"" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" hex "${hex}")
    set(init "[${size}] =\n\"${hex}\"")
  endif()
  get_filename_component(from "${IN}" NAME)
  file(WRITE "${OUT}.tmp"
       "/* Generated from ${from} by cmake/embed.cmake. */\n#include <stddef.h>\n"
       "const unsigned char ${SYMBOL}${init};\n"
       "const size_t ${SYMBOL}_size = ${size};\n")
  file(RENAME "${OUT}.tmp" "${OUT}")
  return()
endif()

set(FM_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(fm_embed target prefix)
  set(sources)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}_embed)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME_WE)
    string(MAKE_C_IDENTIFIER "${prefix}${name}" symbol)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embed/${name}.c)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol} -P ${FM_EMBED_SCRIPT}
      DEPENDS ${file} ${FM_EMBED_SCRIPT}
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources ${out})
  endforeach()
  add_library(${target} STATIC ${sources})
  # The literals are far longer than the least a C compiler must take; gcc and clang take them.
  target_compile_options(${target} PRIVATE -Wno-overlength-strings)
endfunction()
