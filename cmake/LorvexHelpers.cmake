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

# lorvex_resources(target [DEPENDS tgt ...] ENTRIES type id-or-name file [type id-or-name file ...])
# Compiles the files' bytes into the target as its own resource table (see platform/system/Resources.h).
# A numeric id is stored as "#<id>", a name as it stands.
function(lorvex_resources target)
  cmake_parse_arguments(R "" "" "DEPENDS;ENTRIES" ${ARGN})
  list(LENGTH R_ENTRIES len)
  math(EXPR rem "${len} % 3")
  if(NOT rem EQUAL 0)
    message(FATAL_ERROR "lorvex_resources(${target}): ENTRIES come in threes")
  endif()
  set(asm "")
  set(table "")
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
    string(APPEND asm "    \".balign 16\\n${target}_res${n}:\\n.incbin \\\"${path}\\\"\\n${target}_res${n}_end:\\n\"\n")
    string(APPEND table "extern \"C\" const unsigned char ${target}_res${n}[];\nextern \"C\" const unsigned char ${target}_res${n}_end[];\n")
    string(APPEND rows "    {\"${type}\", \"${key}\", ${target}_res${n}, static_cast<std::size_t>(${target}_res${n}_end - ${target}_res${n})},\n")
    math(EXPR i "${i} + 3")
  endwhile()
  string(MAKE_C_IDENTIFIER ${target} cid)
  string(REPLACE "${target}_res" "${cid}_res" asm "${asm}")
  string(REPLACE "${target}_res" "${cid}_res" table "${table}")
  string(REPLACE "${target}_res" "${cid}_res" rows "${rows}")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "// Generated: the resource table of this module.
#include \"platform/system/Resources.h\"
#include <cstddef>

__asm__(\".section .rodata\\n\"
${asm}    \".previous\\n\");

${table}
namespace {
const sys::ResourceEntry kEntries[] = {
${rows}};
}

namespace sys {
__attribute__((visibility(\"hidden\"))) ResourceTable thisModuleResources() {
    return ResourceTable{kEntries, sizeof(kEntries) / sizeof(kEntries[0])};
}
}

extern \"C\" __attribute__((visibility(\"default\"))) sys::ResourceTable LorvexModuleResources() {
    return sys::thisModuleResources();
}
" @ONLY)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS "${files}")
  if(R_DEPENDS)
    add_dependencies(${target} ${R_DEPENDS})
  endif()
endfunction()
