# The main window with the build's three currencies: a currency change against the bare decode
# of its sheet, the preview repaint at 1920 x 1080 against one 60 Hz frame, and the start-up to
# the first painted preview against the bare decode of the three sheets.
find_package(JPEG REQUIRED)
add_bench(app_bench.cpp LIBS lorvexapp JPEG::JPEG)
add_dependencies(app_bench Lorvex1 Lorvex2 Lorvex3 artwork)
target_compile_definitions(app_bench PRIVATE
  LORVEX_BIN_DIR="${LORVEX_BIN_DIR}" LORVEX_ARTWORK_DIR="${LORVEX_ARTWORK_DIR}")
