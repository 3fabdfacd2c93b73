# Compiler settings shared by every target: warnings, IEEE arithmetic, sanitizers.
add_compile_options(
  -Wall -Wextra -Wshadow
  -ffp-contract=off          # results must not depend on fused multiply-add
  -fno-fast-math
)
if(ZEVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# zevo_unit_test(NAME SOURCES... LIBS ...): one GoogleTest program, its cases
# registered with ctest one by one.
function(zevo_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
