# The real program driven under Xvfb with real mouse clicks and key presses, printing on the CUPS
# default printer of scripts/test; a small checker measures the screen and the printed page.
find_package(Qt6 REQUIRED COMPONENTS Gui PrintSupport)

add_executable(e2e_check ${CMAKE_CURRENT_LIST_DIR}/e2e/e2e_check.cpp)
target_link_libraries(e2e_check PRIVATE Qt6::Gui Qt6::PrintSupport)
target_include_directories(e2e_check PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(e2e_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# Built with everything else: the run itself builds nothing.
add_test(NAME e2e_test
  COMMAND ${LORVEX_TEST_RUNNER} bash ${CMAKE_CURRENT_LIST_DIR}/e2e/e2e_test.sh
          ${LORVEX_BIN_DIR} ${CMAKE_BINARY_DIR}/fixtures $<TARGET_FILE:e2e_check>
          ${LORVEX_ARTWORK_DIR} ${CMAKE_CURRENT_BINARY_DIR}/e2e-shots)
set_tests_properties(e2e_test PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 240
  # Alone, so the windows' timing and the queue's job list are its own.
  RUN_SERIAL TRUE)
