# Installation: the program, its plug-ins, its registration helper and the platform libraries in
# one folder, <prefix>/lib/lorvex (the program finds its plug-ins beside itself; RPATH $ORIGIN),
# a launcher on the PATH, <prefix>/bin/lorvex, and the desktop entry and the icons for the menu.
# Tests, fixtures, tools and benchmarks stay out.
set(LORVEX_INSTALL_DIR lib/lorvex)

install(TARGETS Lorvex Lorvex1 Lorvex2 Lorvex3 lorvex-regsvr
  lorvexruntime lorvexsystem lorvexcom lorvexforms
  RUNTIME DESTINATION ${LORVEX_INSTALL_DIR}
  LIBRARY DESTINATION ${LORVEX_INSTALL_DIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/lorvex-launcher.sh DESTINATION bin RENAME lorvex)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lorvex.desktop DESTINATION share/applications)
foreach(size 32 256)
  install(FILES ${LORVEX_ARTWORK_DIR}/lorvex-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME lorvex.png)
endforeach()

# The Debian package (cpack -G DEB in the build folder) holds everything installed above, under
# /usr. Depends: what the binaries link (dpkg-shlibdeps), plus what Qt loads at run time and so
# no link names: the X11 platform plug-in, the CUPS client for printing, and Qt's translations of
# its standard dialogs (the PDF printer's save dialog speaks the interface language).
set(CPACK_PACKAGE_NAME lorvex)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_CONTACT "Quillmark <support@quillmark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Composes and prints sheets of play money")
set(CPACK_PACKAGE_DESCRIPTION
  "Lorvex composes and prints sheets of play money: bank notes of a fantasy currency and strips of coins, at fixed physical sizes with cut lines, on the default printer. Currencies come as plug-ins beside the program.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.quillmark.example/)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, cups-client, qt6-translations-l10n")
include(CPack)

# Installs into a temporary prefix and checks the layout, the run paths, the launcher, a run of
# the installed program, the desktop entry, and the package built from this build.
add_test(NAME install_test
  COMMAND ${LORVEX_TEST_RUNNER} bash ${CMAKE_CURRENT_LIST_DIR}/install-test.sh
          ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/lorvex-launcher.sh)
