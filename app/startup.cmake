# Start-up, shut-down, the plug-in host and the window's texts.
target_sources(lorvexapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmLorvex_texts.cpp)
