# The program's outside inputs in bad forms, and a thousand currency changes against a leak.
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/robustness_test.cpp LIBS lorvexapp)
add_dependencies(robustness_test Lorvex1)
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/currency_changes_test.cpp LIBS lorvexapp)
add_dependencies(currency_changes_test Lorvex1 Lorvex2 Lorvex3)
