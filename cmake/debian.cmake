# The Debian package, made by CPack from the install rules (scripts/release.sh runs it):
# dist/fruit-machine_<version>_amd64.deb. Run-time dependencies are computed from the binary by
# dpkg-shlibdeps, never listed by hand.

# Debian wants the copyright and the changelog of a package in its doc folder, the changelog
# compressed as man pages are. The version has no Debian revision: the package is native.
set(FM_DOC_OUT ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${FM_DOC_OUT})
add_custom_command(
  OUTPUT ${FM_DOC_OUT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${FM_DOC_OUT}/changelog
  COMMAND gzip -9nf ${FM_DOC_OUT}/changelog
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(doc_files ALL DEPENDS ${FM_DOC_OUT}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${FM_DOC_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/fruit-machine)

# Stripped as dh_strip strips a Debian program: CPack's plain strip (CPACK_STRIP_FILES) keeps the
# compilers' .comment and the .note section, which lintian counts as unneeded.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FM_INSTALL_BINDIR}/$<TARGET_FILE_NAME:fruit-machine>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fruit-machine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "fruit-machine maintainers <maintainers@users.noreply.c-seed-b6a23569.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FM_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-player arcade fruit machine")
# CPack puts the summary on the first line and indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A fruit machine for the desktop in one fixed window: a ring of 24 lamps,
eight bet slots, a credit and a win meter, odds indicators and a big or
small double-up, worked with the pointer alone.

Turn the mouse wheel over a slot to stake credits, press START to send the
light round the ring, then collect the win or gamble it on big or small.")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
