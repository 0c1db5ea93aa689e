# Printing, copies, tool buttons and the help menu: their tests (the code is part of the window).
find_package(Qt6 REQUIRED COMPONENTS Test)

add_unit_test(${CMAKE_CURRENT_LIST_DIR}/print_test.cpp LIBS lorvexapp)

add_unit_test(${CMAKE_CURRENT_LIST_DIR}/commands_test.cpp LIBS lorvexapp Qt6::Test)
# The end button's test unregisters a real library that notes its calls.
add_dependencies(commands_test RegRecords)
target_compile_definitions(commands_test PRIVATE
  REGSERVE_FIXTURES="${CMAKE_BINARY_DIR}/fixtures/regserve")
