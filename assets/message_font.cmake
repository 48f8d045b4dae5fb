# The font of the game's own error window, built into the program so that an error can be
# shown with no file and no font of the desktop: mkfont rasterises DejaVu Sans into a bitmap
# font record, which message_font_data embeds in read-only data as fm_font_message and
# fm_font_message_size (the cues are embedded the same way, see cues.cmake).
set(FM_MESSAGE_FONT ${PROJECT_BINARY_DIR}/message_font/message.font)
add_custom_command(
  OUTPUT ${FM_MESSAGE_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/message_font
  COMMAND mkfont ${DEJAVU_DIR}/DejaVuSans.ttf 14 0 ${FM_MESSAGE_FONT}
  DEPENDS mkfont ${DEJAVU_DIR}/DejaVuSans.ttf
  COMMENT "Rasterising the message font from DejaVuSans.ttf"
  VERBATIM)

include(${PROJECT_SOURCE_DIR}/cmake/embed.cmake)
fm_embed(message_font_data fm_font_ ${FM_MESSAGE_FONT})
