# The main window frmLorvex: controls, page geometry, sheet drawing and layout.
target_sources(lorvexapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Globals.h
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Drucker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmCoins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_plugins.cpp)

# The program's pictures, decoded from these bytes when a form loads.
lorvex_resources(lorvexapp GROUP pictures DEPENDS artwork ENTRIES
  PICTURE coins_front ${LORVEX_ARTWORK_DIR}/coins_front.jpg
  PICTURE coins_back ${LORVEX_ARTWORK_DIR}/coins_back.jpg
  PICTURE imgHG ${LORVEX_ARTWORK_DIR}/imgHG.bmp
  PICTURE Lorvex ${LORVEX_ARTWORK_DIR}/Lorvex.ico
  PICTURE PicBut0 ${LORVEX_ARTWORK_DIR}/PicBut0.ico
  PICTURE PicBut2 ${LORVEX_ARTWORK_DIR}/PicBut2.ico
  PICTURE PicBut3 ${LORVEX_ARTWORK_DIR}/PicBut3.ico
  PICTURE PicBut10 ${LORVEX_ARTWORK_DIR}/PicBut10.ico
  PICTURE PicBut11 ${LORVEX_ARTWORK_DIR}/PicBut11.ico
  PICTURE PicBut12 ${LORVEX_ARTWORK_DIR}/PicBut12.ico)

add_executable(Lorvex ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(Lorvex PRIVATE lorvexapp)

add_unit_test(${CMAKE_CURRENT_LIST_DIR}/geometry_test.cpp LIBS lorvexapp)
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/drawing_test.cpp LIBS lorvexapp)
add_unit_test(${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp LIBS lorvexapp)
target_compile_definitions(layout_test PRIVATE LORVEX_ARTWORK_DIR="${LORVEX_ARTWORK_DIR}")
