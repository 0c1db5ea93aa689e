# Language table and texts, registration worker, about box.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_sources(lorvexapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Allgemein.h ${CMAKE_CURRENT_LIST_DIR}/Allgemein.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Language.h ${CMAKE_CURRENT_LIST_DIR}/Language.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModResFiles.h ${CMAKE_CURRENT_LIST_DIR}/ModResFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modRegDLL.h ${CMAKE_CURRENT_LIST_DIR}/modRegDLL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmInfo.h ${CMAKE_CURRENT_LIST_DIR}/frmInfo.cpp)

# The language table, Windows-1252 with CR LF line ends (kept byte for byte by .gitattributes).
lorvex_resources(lorvexapp GROUP language ENTRIES
  CUSTOM 1000 ${CMAKE_CURRENT_LIST_DIR}/resources/Lorvex.lng)

# The about box's background picture and flags.
lorvex_resources(lorvexapp GROUP about DEPENDS artwork ENTRIES
  PICTURE Image2 ${LORVEX_ARTWORK_DIR}/Image2.bmp
  PICTURE imgLang0 ${LORVEX_ARTWORK_DIR}/imgLang0.bmp
  PICTURE imgLang1 ${LORVEX_ARTWORK_DIR}/imgLang1.bmp
  PICTURE imgLang2 ${LORVEX_ARTWORK_DIR}/imgLang2.bmp)

add_unit_test(${CMAKE_CURRENT_LIST_DIR}/Allgemein_test.cpp LIBS lorvexapp)
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/ModResFiles_test.cpp LIBS lorvexapp)
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/Language_test.cpp LIBS lorvexapp)
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/frmInfo_test.cpp LIBS lorvexapp Qt6::Test)

# Libraries for the registration worker's tests; kept out of the program's folder.
set(regserve_fixtures ${CMAKE_BINARY_DIR}/fixtures/regserve)
foreach(fixture RegRecords RegNoExports RegSlow RegCrash RegHangOnLoad)
  add_library(${fixture} MODULE ${CMAKE_CURRENT_LIST_DIR}/testing/${fixture}.cpp)
  set_target_properties(${fixture} PROPERTIES
    PREFIX "" SUFFIX ".dll" LIBRARY_OUTPUT_DIRECTORY ${regserve_fixtures})
endforeach()
set_target_properties(RegNoExports PROPERTIES CXX_VISIBILITY_PRESET hidden)
file(MAKE_DIRECTORY ${regserve_fixtures})
file(WRITE ${regserve_fixtures}/RegText.dll "This is a text file, not a library.\n")
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/modRegDLL_test.cpp LIBS lorvexapp)
add_dependencies(modRegDLL_test RegRecords RegNoExports RegSlow RegCrash RegHangOnLoad)
target_compile_definitions(modRegDLL_test PRIVATE REGSERVE_FIXTURES="${regserve_fixtures}")
