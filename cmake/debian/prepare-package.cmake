# Run by CPack once it has staged the package's files, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS):
# - adds the lintian overrides, which only the package carries;
# - computes Depends from what the binaries link (dpkg-shlibdeps). CPack's own way of doing that
#   also adds ldconfig calls for every library under /usr/lib, and ours lie in a folder of their
#   own that ldconfig never reads.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(overrides ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides ${overrides}/lorvex)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
set(binaries "")
foreach(file IN LISTS files)
  file(READ ${root}/${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND binaries ./${file})
  endif()
endforeach()
# dpkg-shlibdeps reads debian/control, and finds the package's root (for $ORIGIN) by DEBIAN/.
# The package's own libraries have no dependency information to find, as with CPack's own call.
file(WRITE ${root}/debian/control "")
file(MAKE_DIRECTORY ${root}/DEBIAN)
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${binaries}
  WORKING_DIRECTORY ${root}
  OUTPUT_VARIABLE shlibs ERROR_VARIABLE problems RESULT_VARIABLE result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE ${root}/debian ${root}/DEBIAN)
if(NOT result EQUAL 0 OR NOT shlibs MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${problems}")
endif()
# Loaded at run time, so linked by no binary: Qt's translations of its standard dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, qt6-translations-l10n")
