# Runs one scripted editor session: `zevoedit --script S.zes` (with the
# options of a first line "# options: ..."), in a directory of its own under
# the build tree holding copies of the data files beside the script; its
# transcript must equal S.out once dates, times, seconds, clock readings and
# the run directory are masked. The exit status must be 0, or the one a line
# "# status: N" names.
string(REGEX REPLACE "\\.zes$" ".out" expected_file ${SCRIPT})
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
get_filename_component(area ${dir} NAME)
set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/editor_runs/${area}.${name})
file(REMOVE_RECURSE ${run_dir})
file(MAKE_DIRECTORY ${run_dir})
file(GLOB data ${dir}/*.dat)
if(data)
  file(COPY ${data} DESTINATION ${run_dir})
endif()
file(STRINGS ${SCRIPT} option_lines REGEX "^# (options|status): ")
set(options "")
set(expected_status 0)
foreach(line ${option_lines})
  if(line MATCHES "^# options: (.*)$")
    separate_arguments(options UNIX_COMMAND "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# status: ([0-9]+)$")
    set(expected_status ${CMAKE_MATCH_1})
  endif()
endforeach()
execute_process(
  COMMAND ${ZEVOEDIT} --script ${SCRIPT} ${options}
  WORKING_DIRECTORY ${run_dir}
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL expected_status)
  message(FATAL_ERROR "zevoedit ended with status ${status}, not ${expected_status}\n${actual}\n${errors}")
endif()
file(READ ${expected_file} expected)
function(mask text out)
  string(REPLACE "${run_dir}" "RUN" text "${text}")
  string(REGEX REPLACE "[0-9][0-9] [A-Z][a-z][a-z] [0-9][0-9]" "DD MMM YY" text "${text}")
  string(REGEX REPLACE "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]" "HH:MM:SS" text "${text}")
  string(REGEX REPLACE "warnings  [0-9]+ seconds" "warnings  N seconds" text "${text}")
  string(REGEX REPLACE "\\| clock ([^ \n]+) [0-9]+" "| clock \\1 MS" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
mask("${actual}" actual)
mask("${expected}" expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${run_dir}/actual.out "${actual}")
  message(FATAL_ERROR "transcript differs from ${expected_file}:\n--- got ---\n${actual}\n--- stderr ---\n${errors}")
endif()
