# What a desktop shows of the installed game: the menu entry, the icon in the hicolor sizes,
# the AppStream metadata and the manual page (section 6). Target desktop_files builds them.

set(DESKTOP_OUT ${CMAKE_CURRENT_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${DESKTOP_OUT})
set(DESKTOP_FILES)

# The icon, rendered like the rest of the artwork at each size a desktop asks for; the SVG
# itself serves as the scalable one.
set(ICON_SIZES 48 64 128 256)
foreach(size IN LISTS ICON_SIZES)
  add_custom_command(
    OUTPUT ${DESKTOP_OUT}/icon-${size}.png
    COMMAND mkart ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg ${DESKTOP_OUT}/icon-${size}.png ${size}
    DEPENDS mkart ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg
    COMMENT "Rendering the icon at ${size} pixels"
    VERBATIM)
  list(APPEND DESKTOP_FILES ${DESKTOP_OUT}/icon-${size}.png)
  install(FILES ${DESKTOP_OUT}/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME fruit-machine.png)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME fruit-machine.svg)

# The manual page names the installed archive as the Debian layout has it, as an example.
set(FM_EXAMPLE_PROGRAM /usr/${FM_INSTALL_BINDIR}/fruit-machine)
set(FM_EXAMPLE_ARCHIVE /usr/${FM_INSTALL_DATADIR}/res.asdb)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/fruit-machine.6.in ${DESKTOP_OUT}/fruit-machine.6 @ONLY)
# Compressed as Debian wants manual pages: the most, and without a time stamp.
add_custom_command(
  OUTPUT ${DESKTOP_OUT}/fruit-machine.6.gz
  COMMAND gzip -9nkf ${DESKTOP_OUT}/fruit-machine.6
  DEPENDS ${DESKTOP_OUT}/fruit-machine.6
  COMMENT "Compressing the manual page"
  VERBATIM)
list(APPEND DESKTOP_FILES ${DESKTOP_OUT}/fruit-machine.6.gz)
install(FILES ${DESKTOP_OUT}/fruit-machine.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/fruit-machine.metainfo.xml.in
               ${DESKTOP_OUT}/${FM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${DESKTOP_OUT}/${FM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

add_custom_target(desktop_files ALL DEPENDS ${DESKTOP_FILES})

# The entry runs the game by its full path under the prefix the install actually uses, so it
# is written at install time. It needs no working folder: the game finds its installed archive.
install(CODE "
  set(FM_EXEC \"\${CMAKE_INSTALL_PREFIX}/${FM_INSTALL_BINDIR}/fruit-machine\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/fruit-machine.desktop.in\"
                 \"${DESKTOP_OUT}/fruit-machine.desktop\" @ONLY)
")
install(FILES ${DESKTOP_OUT}/fruit-machine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
