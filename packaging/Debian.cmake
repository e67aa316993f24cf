# The Debian package: `cpack -G DEB` in a build tree (scripts/package runs it) makes
# tarnwick_VERSION_amd64.deb from what `cmake --install` lays out under /usr, with the
# dependencies dpkg-shlibdeps computes from the programs, the copyright file and the changelog
# Debian wants, and the programs stripped.
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Tarnwick maintainers <maintainers@velmora.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "explore XProtect, the macOS malware-signature system")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its X11 and Wayland back ends as plug-ins, which no library dependency names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-lato")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian wants under /usr/share/doc/tarnwick: the copyright file and the changelog, compressed.
set(TARNWICK_DOC_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${TARNWICK_DOC_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${TARNWICK_DOC_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${TARNWICK_DOC_DIR}/changelog > ${TARNWICK_DOC_DIR}/changelog.gz
  DEPENDS ${TARNWICK_DOC_DIR}/changelog VERBATIM)
add_custom_target(tarnwick_package_docs ALL DEPENDS ${TARNWICK_DOC_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${TARNWICK_DOC_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)

include(CPack)
