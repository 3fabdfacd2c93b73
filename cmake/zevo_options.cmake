# Compiler settings shared by every target: warnings, IEEE arithmetic, sanitizers.
add_compile_options(
  -Wall -Wextra -Wshadow
  -ffp-contract=off          # results must not depend on fused multiply-add
  -fno-fast-math
  # A shared library's own functions are not replaced from outside, so the
  # compiler may inline them and call them directly within a file.
  -fno-semantic-interposition
)
if(ZEVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz build: every target carries libFuzzer's coverage instrumentation;
# only the fuzzer program links libFuzzer itself (tests/fuzz).
if(ZEVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEVO_FUZZ needs clang and its libFuzzer (the fuzz preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# zevo_unit_test(NAME SOURCES... LIBS ...): one GoogleTest program, its cases
# registered with ctest one by one, and the whole program run once as one
# process (NAME.whole), so that no test depends on what another left behind.
function(zevo_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  add_test(NAME ${name}.whole COMMAND ${name})
endfunction()

# zevo_subsystem(NAME TEST_LIBS ...): the engine subsystem in the current
# folder: every .cc is part of the object library zevo_<NAME>, every *_test.cc
# part of the test program <NAME>_tests, linked with TEST_LIBS; each of its
# tests starts from a fresh engine (tests/unit_support).
function(zevo_subsystem name)
  cmake_parse_arguments(ARG "" "" "TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  add_library(zevo_${name} OBJECT ${sources})
  target_link_libraries(zevo_${name} PUBLIC zevo_engine_headers)
  if(ZEVO_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
    zevo_unit_test(${name}_tests SOURCES ${tests} LIBS ${ARG_TEST_LIBS} zevo_fresh_engine_state)
  endif()
endfunction()
