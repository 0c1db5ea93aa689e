# Installation: the program, its plug-ins, its registration helper and the platform libraries in
# one folder, <prefix>/lib/lorvex (the program finds its plug-ins beside itself; RPATH $ORIGIN),
# a launcher on the PATH, <prefix>/bin/lorvex, the desktop entry and the icons for the menu, and
# the copyright and change log in <prefix>/share/doc/lorvex. Tests, fixtures, tools and
# benchmarks stay out; so does the link-time name liblorvexcom.so (only the run-time one,
# liblorvexcom.so.1, is needed beside the program).
set(LORVEX_INSTALL_DIR lib/lorvex)
set(LORVEX_DOC_DIR share/doc/lorvex)

install(TARGETS Lorvex Lorvex1 Lorvex2 Lorvex3 lorvex-regsvr
  lorvexruntime lorvexsystem lorvexcom lorvexforms
  RUNTIME DESTINATION ${LORVEX_INSTALL_DIR}
  LIBRARY DESTINATION ${LORVEX_INSTALL_DIR} NAMELINK_SKIP)
install(FILES ${LORVEX_BIN_DIR}/README.HTM DESTINATION ${LORVEX_INSTALL_DIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/lorvex-launcher.sh DESTINATION bin RENAME lorvex)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lorvex.desktop DESTINATION share/applications)
foreach(size 32 256)
  install(FILES ${LORVEX_ARTWORK_DIR}/lorvex-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME lorvex.png)
endforeach()

# The copyright (machine-readable) and the change log, compressed as the distribution does it
# (gzip -9n: no name or time stamp inside). Its newest entry names this version.
set(changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^lorvex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${changelog}: the newest entry is not for ${PROJECT_VERSION}: ${newest}")
endif()
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9n -c ${changelog} > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${changelog})
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION ${LORVEX_DOC_DIR})

# The Debian package (cpack -G DEB in a build folder) holds everything installed above, under
# /usr, with stripped binaries. Depends: what the binaries link (dpkg-shlibdeps), and Qt's
# translations of its standard dialogs, which no binary links (the PDF printer's save dialog
# speaks the interface language); Qt's X11 platform plug-in and its CUPS print support come with
# the Qt libraries linked, and the program calls no CUPS command. The libraries lie in a folder
# of their own, so no ldconfig runs.
set(CPACK_PACKAGE_NAME lorvex)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_CONTACT "Quillmark <support@quillmark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Composes and prints sheets of play money")
set(CPACK_PACKAGE_DESCRIPTION "\
Lorvex composes and prints sheets of play money: bank notes of a fantasy
currency and strips of coins, at fixed physical sizes with cut lines, on the
default printer. Currencies come as plug-ins beside the program.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.quillmark.example/)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Depends and the lintian overrides (the tags the package keeps on purpose, each with its reason)
# are added by this script once the files are staged.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/prepare-package.cmake)
include(CPack)

# Installs into a temporary prefix and checks the layout, the run paths, the launcher, a run of
# the installed program, the desktop entry, and the package built from this build (lintian too).
if(BUILD_TESTING)
  add_test(NAME install_test
    COMMAND ${LORVEX_TEST_RUNNER} bash ${CMAKE_CURRENT_LIST_DIR}/install-test.sh
            ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/lorvex-launcher.sh)
endif()
