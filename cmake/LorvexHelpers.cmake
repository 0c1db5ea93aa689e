# One helper per kind of target.

set(LORVEX_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

# lorvex_layer(target)
# A platform layer library: every symbol it uses must come from a library it links, so a call up
# the stack (into a layer it does not link) fails at link time instead of at load time.
function(lorvex_layer target)
  target_link_options(${target} PRIVATE -Wl,-z,defs)
endfunction()

# add_unit_test(foo_test.cpp [LIBS lib ...])
# The test takes its name from the file and runs headless with a private HOME, XDG folders and TMPDIR.
function(add_unit_test file)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  add_test(NAME ${name} COMMAND ${LORVEX_TEST_RUNNER} $<TARGET_FILE:${name}>)
  # A GoogleTest skip shows as skipped, never as passed; scripts/test fails on any.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "LORVEX_BIN_DIR=${LORVEX_BIN_DIR}"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# lorvex_relative_runpaths()
# Gives every binary built outside LORVEX_BIN_DIR the run path "$ORIGIN:$ORIGIN/<way to bin>", so
# it finds the platform library without an absolute build path. Call once, after all targets.
function(lorvex_relative_runpaths)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
      elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        get_target_property(out ${target} LIBRARY_OUTPUT_DIRECTORY)
      else()
        continue()
      endif()
      if(out AND NOT out STREQUAL LORVEX_BIN_DIR)
        file(RELATIVE_PATH way ${out} ${LORVEX_BIN_DIR})
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/${way}")
      endif()
    endforeach()
  endwhile()
endfunction()

# lorvex_resources(target GROUP name [EXPORT] [DEPENDS tgt ...] ENTRIES type id-or-name file ...)
# Compiles the files' bytes into the target as the resource table `res::<name>()`, declared in the
# generated header "resources/<name>.h". A numeric id is stored as "#<id>", a name as it stands.
# EXPORT also exports the table from a shared library as LorvexModuleResources, so that a program
# that loaded the library can read it (sys::resourcesOfLibrary).
function(lorvex_resources target)
  cmake_parse_arguments(R "EXPORT" "GROUP" "DEPENDS;ENTRIES" ${ARGN})
  if(NOT R_GROUP)
    message(FATAL_ERROR "lorvex_resources(${target}): GROUP missing")
  endif()
  list(LENGTH R_ENTRIES len)
  math(EXPR rem "${len} % 3")
  if(NOT rem EQUAL 0 OR len EQUAL 0)
    message(FATAL_ERROR "lorvex_resources(${target}): ENTRIES come in threes")
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${R_GROUP}" cid)
  set(asm "")
  set(decls "")
  set(rows "")
  set(files "")
  set(i 0)
  while(i LESS len)
    list(GET R_ENTRIES ${i} type)
    math(EXPR j "${i} + 1")
    list(GET R_ENTRIES ${j} id)
    math(EXPR j "${i} + 2")
    list(GET R_ENTRIES ${j} path)
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${path})
    if(id MATCHES "^[0-9]+$")
      set(key "#${id}")
    else()
      set(key "${id}")
    endif()
    math(EXPR n "${i} / 3")
    set(sym "${cid}_res${n}")
    string(APPEND asm "    \".balign 16\\n${sym}:\\n.incbin \\\"${path}\\\"\\n${sym}_end:\\n\"\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND rows "    {\"${type}\", \"${key}\", ${sym}, static_cast<std::size_t>(${sym}_end - ${sym})},\n")
    math(EXPR i "${i} + 3")
  endwhile()
  set(export "")
  if(R_EXPORT)
    set(export "extern \"C\" __attribute__((visibility(\"default\"))) sys::ResourceTable LorvexModuleResources() {
    return res::${R_GROUP}();
}
")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  file(CONFIGURE OUTPUT ${dir}/resources/${R_GROUP}.h CONTENT "// Generated: resource table ${R_GROUP}.
#pragma once
#include \"platform/system/Resources.h\"

namespace res {
__attribute__((visibility(\"hidden\"))) sys::ResourceTable ${R_GROUP}();
}
" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/${R_GROUP}.cpp CONTENT "// Generated: resource table ${R_GROUP}.
#include \"resources/${R_GROUP}.h\"
#include <cstddef>

__asm__(\".section .rodata\\n\"
${asm}    \".previous\\n\");

${decls}
namespace {
const sys::ResourceEntry kEntries[] = {
${rows}};
}

namespace res {
sys::ResourceTable ${R_GROUP}() {
    return sys::ResourceTable{kEntries, sizeof(kEntries) / sizeof(kEntries[0])};
}
}

${export}" @ONLY)
  target_sources(${target} PRIVATE ${dir}/${R_GROUP}.cpp)
  target_include_directories(${target} PUBLIC ${dir})
  set_source_files_properties(${dir}/${R_GROUP}.cpp PROPERTIES OBJECT_DEPENDS "${files}")
  if(R_DEPENDS)
    add_dependencies(${target} ${R_DEPENDS})
  endif()
endfunction()

get_filename_component(LORVEX_PLUGIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../plugin ABSOLUTE)

# add_currency_plugin(<library name> SOURCES src ... [TARGET tgt] [DATA folder] [SHEET picture]
#                     [OUTPUT_DIR dir])
# One build of the currency picture plug-in: <library name>.dll from the plug-in's sources, with
# the data of DATA/currency.ini (display name, version, library/class/interface identifiers, and
# optionally the kind tag, "LORVEX" when not given) and
# SHEET embedded as frmMain's picture. Its type library and version block are generated from that
# data. Defaults: plugin/currencies/<name>, ${LORVEX_ARTWORK_DIR}/sheet_<name>.jpg, LORVEX_BIN_DIR.
function(add_currency_plugin name)
  cmake_parse_arguments(P "" "TARGET;DATA;SHEET;OUTPUT_DIR" "SOURCES" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "add_currency_plugin(${name}): SOURCES missing")
  endif()
  if(NOT P_TARGET)
    set(P_TARGET ${name})
  endif()
  if(NOT P_DATA)
    set(P_DATA ${LORVEX_PLUGIN_SOURCE_DIR}/currencies/${name})
  endif()
  if(NOT P_SHEET)
    set(P_SHEET ${LORVEX_ARTWORK_DIR}/sheet_${name}.jpg)
  endif()
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR ${LORVEX_BIN_DIR})
  endif()

  set(DATA_FILE ${P_DATA}/currency.ini)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DATA_FILE})
  file(STRINGS ${DATA_FILE} lines ENCODING UTF-8)
  foreach(key DisplayName Version LibraryId ClassId InterfaceId KindTag)
    set(value_${key} "")
  endforeach()
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z]+)=(.*)$")
      set(value_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(guid "^{[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+}$")
  foreach(key LibraryId ClassId InterfaceId)
    string(LENGTH "${value_${key}}" length)
    if(NOT value_${key} MATCHES "${guid}" OR NOT length EQUAL 38)
      message(FATAL_ERROR "${DATA_FILE}: ${key} is not a braced upper-case identifier")
    endif()
  endforeach()
  if(value_DisplayName STREQUAL "")
    message(FATAL_ERROR "${DATA_FILE}: DisplayName missing")
  endif()
  if(NOT value_Version MATCHES "^([0-9]+)\\.([0-9][0-9])\\.([0-9][0-9][0-9][0-9])$")
    message(FATAL_ERROR "${DATA_FILE}: Version must read like 1.00.0009")
  endif()
  set(fields ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  set(parts "")
  foreach(field IN LISTS fields)
    string(REGEX REPLACE "^0+([0-9])" "\\1" part "${field}")
    list(APPEND parts ${part})
  endforeach()
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 revision)

  set(LIBRARY_NAME ${name})
  set(LIBRARY_ID ${value_LibraryId})
  set(CLASS_ID ${value_ClassId})
  set(INTERFACE_ID ${value_InterfaceId})
  set(VERSION ${value_Version})
  set(KIND_TAG LORVEX)
  if(NOT value_KindTag STREQUAL "")
    set(KIND_TAG ${value_KindTag})
  endif()
  if(NOT KIND_TAG MATCHES "^[A-Za-z]+$")
    message(FATAL_ERROR "${DATA_FILE}: KindTag must be letters only")
  endif()
  set(VERSION_NUMBER "${major}.${minor}.0.${revision}")
  string(REPLACE "\\" "\\\\" DISPLAY_NAME_C "${value_DisplayName}")
  string(REPLACE "\"" "\\\"" DISPLAY_NAME_C "${DISPLAY_NAME_C}")

  set(src ${LORVEX_PLUGIN_SOURCE_DIR})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${P_TARGET}_build)
  configure_file(${src}/clsPicture.tlb.in ${gen}/clsPicture.tlb @ONLY)
  configure_file(${src}/version.txt.in ${gen}/version.txt @ONLY)
  configure_file(${src}/CurrencyBuild.h.in ${gen}/CurrencyBuild.h @ONLY)

  add_library(${P_TARGET} SHARED ${P_SOURCES})
  set_target_properties(${P_TARGET} PROPERTIES
    OUTPUT_NAME ${name} PREFIX "" SUFFIX ".dll" LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${P_TARGET} PRIVATE ${gen})
  target_link_libraries(${P_TARGET} PRIVATE lorvexcom lorvexsystem lorvexruntime)
  target_link_options(${P_TARGET} PRIVATE -Wl,--no-undefined)
  lorvex_resources(${P_TARGET} GROUP plugin EXPORT
    ENTRIES TYPELIB 1 ${gen}/clsPicture.tlb VERSION 1 ${gen}/version.txt)
  set(sheet_depends "")
  if(TARGET artwork)
    set(sheet_depends DEPENDS artwork)
  endif()
  lorvex_resources(${P_TARGET} GROUP forms ${sheet_depends}
    ENTRIES FORM frmMain.Image1 ${P_SHEET})
endfunction()
