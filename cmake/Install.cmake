# Installation: the program, its plug-ins, its registration helper and the platform library in
# one folder, <prefix>/lib/lorvex (the program finds its plug-ins beside itself; RPATH $ORIGIN),
# and a launcher on the PATH, <prefix>/bin/lorvex. Tests, fixtures, tools and benchmarks stay out.
set(LORVEX_INSTALL_DIR lib/lorvex)

install(TARGETS Lorvex Lorvex1 Lorvex2 Lorvex3 lorvex-regsvr lorvexplatform
  RUNTIME DESTINATION ${LORVEX_INSTALL_DIR}
  LIBRARY DESTINATION ${LORVEX_INSTALL_DIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/lorvex-launcher.sh DESTINATION bin RENAME lorvex)

# Installs into a temporary prefix and checks the layout, the run paths and the launcher.
add_test(NAME install_test
  COMMAND ${LORVEX_TEST_RUNNER} bash ${CMAKE_CURRENT_LIST_DIR}/install-test.sh
          ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_LIST_DIR}/lorvex-launcher.sh)
