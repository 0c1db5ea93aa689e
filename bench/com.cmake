# Loading a currency: create the plug-in object, GetPicture, release; against decoding the same
# JPEG bytes alone with libjpeg-turbo.
find_package(JPEG REQUIRED)
add_bench(plugin_load_bench.cpp LIBS lorvexplatform JPEG::JPEG)
add_dependencies(plugin_load_bench Lorvex1 artwork)
target_compile_definitions(plugin_load_bench PRIVATE
  LORVEX_BIN_DIR="${LORVEX_BIN_DIR}" LORVEX_SHEET="${LORVEX_ARTWORK_DIR}/sheet_Lorvex1.jpg")
