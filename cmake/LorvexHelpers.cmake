# One helper per kind of target.

set(LORVEX_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

# add_unit_test(foo_test.cpp [SOURCES more.cpp ...] [LIBS lib ...])
# The test takes its name from the file and runs headless with a private HOME, XDG folders and TMPDIR.
function(add_unit_test file)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  add_test(NAME ${name} COMMAND ${LORVEX_TEST_RUNNER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "LORVEX_BIN_DIR=${LORVEX_BIN_DIR}")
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
