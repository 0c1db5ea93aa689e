# Start-up, shut-down, the plug-in host and the window's texts.
target_sources(lorvexapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_texts.cpp)
target_link_libraries(Lorvex PRIVATE errptnr)

# A library that logs its own registration under whatever name it is copied to.
set(startup_fixtures ${CMAKE_BINARY_DIR}/fixtures/startup)
add_library(RegNamed MODULE ${CMAKE_CURRENT_LIST_DIR}/testing/RegNamed.cpp)
set_target_properties(RegNamed PROPERTIES
  PREFIX "" SUFFIX ".dll" LIBRARY_OUTPUT_DIRECTORY ${startup_fixtures})

add_unit_test(${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LIBS lorvexapp errptnr Qt6::Test)
add_dependencies(startup_test Lorvex Lorvex1 Lorvex2 Lorvex3 plugin_fixtures RegNamed)
target_compile_definitions(startup_test PRIVATE
  LORVEX_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures"
  LORVEX_REGNAMED="$<TARGET_FILE:RegNamed>"
  LORVEX_ARTWORK_DIR="${LORVEX_ARTWORK_DIR}")

# Every text of every window fits its control, in each language.
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/texts_fit_test.cpp LIBS lorvexapp errptnr Qt6::Test)
add_dependencies(texts_fit_test Lorvex1 Lorvex2 Lorvex3)
