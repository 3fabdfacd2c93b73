# The layering of subsystem 1: the kernel, the workspace (engine/memory) and
# the file layer (engine/files) sit below every other part of the engine, so
# their sources include only each other, the named blocks, the exported C
# headers (zevo/...) and the platform stand-ins: never the session (the job
# driver at the top), the output layer, the dictionary, the command input, the
# transformation compiler, the case pass or the front end. Tests beside the
# code (*_test.cc, *_test_support.h) drive the whole engine and are left out.
#
#   cmake -DROOT=<source tree> -P check_includes.cmake
#
# Lists every offending include and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(low_folders engine/kernel engine/memory engine/files)
set(allowed "engine/kernel/|engine/memory/|engine/files/|engine/blocks/|zevo/|platform/")

set(offences "")
foreach(folder ${low_folders})
  file(GLOB sources ${ROOT}/${folder}/*.cc ${ROOT}/${folder}/*.h)
  foreach(source ${sources})
    if(source MATCHES "_test\\.cc$|_test_support\\.h$")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(${allowed})")
        file(RELATIVE_PATH name ${ROOT} ${source})
        string(STRIP "${line}" line)
        string(APPEND offences "  ${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "Includes of a higher layer in the kernel, memory or file folders:\n${offences}")
endif()
message(STATUS "The kernel, memory and file folders include no higher layer.")
