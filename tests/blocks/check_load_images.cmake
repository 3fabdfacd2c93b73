# Every writable block that engine/blocks declares is in the block library's
# list of load-time images (ZEVO_WRITABLE_BLOCKS in
# platform/zevobloc/global_blocks.cc), from which each session starts: a block
# left out would carry what one session left into the next.
#
#   cmake -DROOT=<source tree> -P check_load_images.cmake
#
# Lists every block missing from the list and fails when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(declared "")
file(GLOB headers ${ROOT}/engine/blocks/*.h)
foreach(header ${headers})
  file(STRINGS ${header} lines REGEX "^[ \t]*extern[ \t]+zevo::blocks::[A-Za-z0-9_]+[ \t]+[A-Z0-9_]+[ \t]*;")
  foreach(line ${lines})
    string(REGEX REPLACE "^.*[ \t]([A-Z0-9_]+)[ \t]*;.*$" "\\1" name "${line}")
    list(APPEND declared ${name})
  endforeach()
endforeach()

file(READ ${ROOT}/platform/zevobloc/global_blocks.cc library)
string(REGEX MATCH "#define ZEVO_WRITABLE_BLOCKS\\(X\\)([^\n]*\\\\\n)*[^\n]*" list_text "${library}")
string(REGEX MATCHALL "X\\([A-Z0-9_]+\\)" entries "${list_text}")
set(listed "")
foreach(entry ${entries})
  string(REGEX REPLACE "X\\(([A-Z0-9_]+)\\)" "\\1" name "${entry}")
  list(APPEND listed ${name})
endforeach()

list(LENGTH declared declared_count)
if(declared_count EQUAL 0)
  message(FATAL_ERROR "no block declarations found under ${ROOT}/engine/blocks")
endif()
set(missing "")
foreach(name ${declared})
  if(NOT name IN_LIST listed)
    string(APPEND missing "    ${name}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Writable blocks without a load-time image:\n\n${missing}")
endif()
