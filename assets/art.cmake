# The board's archive res.asdb, built from the SVG pictures in art/ and three DejaVu fonts.
# A target whose archive travels compressed whole sets FM_ART_UNPACKED to "--unpacked": its
# pictures are then kept as PNGs with no compression of their own (see asdb --help).
# The game writes with the third font record, so the meter font is added last of the three.

set(ART_SRC ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(ART_OUT ${CMAKE_CURRENT_BINARY_DIR}/art)
set(DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
file(MAKE_DIRECTORY ${ART_OUT})

# Picture file (in art/) and the key the board finds it by.
set(ART_IMAGES
  board 23ok1.image
  lamp_lit 1.image
  odds_lit -2.image
  bigsmall_lit -1.image
  start_lit start4.image
  big_lit big2.image
  small_lit small2.image
)

set(ART_ADD_IMAGES)
set(ART_PNGS)
list(LENGTH ART_IMAGES art_n)
math(EXPR art_last "${art_n} - 1")
foreach(i RANGE 0 ${art_last} 2)
  math(EXPR j "${i} + 1")
  list(GET ART_IMAGES ${i} name)
  list(GET ART_IMAGES ${j} key)
  add_custom_command(
    OUTPUT ${ART_OUT}/${name}.png
    COMMAND mkart ${ART_SRC}/${name}.svg ${ART_OUT}/${name}.png
    DEPENDS mkart ${ART_SRC}/${name}.svg
    COMMENT "Rendering ${name}.svg"
    VERBATIM)
  list(APPEND ART_PNGS ${ART_OUT}/${name}.png)
  list(APPEND ART_ADD_IMAGES COMMAND asdb add ${FM_ART_UNPACKED} ${ART_OUT}/res.asdb.tmp image
       ${key} ${ART_OUT}/${name}.png)
endforeach()

# Fonts in archive order: key, TrueType file, pixel size, spacing, extra mkfont arguments.
# "meter.font" must stay third: it writes the meters and the bets, digits and space alike wide.
function(art_font key ttf size spacing)
  add_custom_command(
    OUTPUT ${ART_OUT}/${key}
    COMMAND mkfont ${DEJAVU_DIR}/${ttf} ${size} ${spacing} ${ART_OUT}/${key} ${ARGN}
    DEPENDS mkfont ${DEJAVU_DIR}/${ttf}
    COMMENT "Rasterising ${key} from ${ttf}"
    VERBATIM)
endfunction()
art_font(small.font DejaVuSans.ttf 11 0)
art_font(label.font DejaVuSans-Bold.ttf 14 0)
art_font(meter.font DejaVuSansMono-Bold.ttf 20 0 --chars " 0123456789" --tabular)
set(ART_FONTS small.font label.font meter.font)

set(ART_ADD_FONTS)
set(ART_FONT_FILES)
foreach(key IN LISTS ART_FONTS)
  list(APPEND ART_FONT_FILES ${ART_OUT}/${key})
  list(APPEND ART_ADD_FONTS COMMAND asdb add ${ART_OUT}/res.asdb.tmp font ${key} ${ART_OUT}/${key})
endforeach()

# Built beside, then moved into place: a failed step never leaves half an archive behind.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/res.asdb
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ART_OUT}/res.asdb.tmp
  ${ART_ADD_FONTS}
  ${ART_ADD_IMAGES}
  COMMAND ${CMAKE_COMMAND} -E rename ${ART_OUT}/res.asdb.tmp ${PROJECT_BINARY_DIR}/res.asdb
  DEPENDS asdb ${ART_PNGS} ${ART_FONT_FILES}
  COMMENT "Assembling res.asdb"
  VERBATIM)

add_custom_target(board_archive ALL DEPENDS ${PROJECT_BINARY_DIR}/res.asdb)
add_dependencies(fruit-machine board_archive)
install(FILES ${PROJECT_BINARY_DIR}/res.asdb DESTINATION ${FM_INSTALL_DATADIR})
