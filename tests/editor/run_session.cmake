# Runs one scripted editor session: `zevoedit --script S.zes` (with the
# options of a first line "# options: ..."), in a directory of its own under
# the build tree holding copies of the data files beside the script; its
# transcript must equal S.out once dates, times, seconds, clock readings and
# the run directory are masked; each snapshot the script takes must match
# the picture of that name beside it (ImageMagick compare -metric AE -fuzz
# 10%: at most 0.5 % of the pixels differ). The exit status must be 0, or the one a line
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
# A session in a GTK window runs under a display of its own.
set(launcher "")
if(options MATCHES "gtk")
  set(launcher ${WINDOW_TEST})
endif()
execute_process(
  COMMAND ${launcher} ${ZEVOEDIT} --script ${SCRIPT} ${options}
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

file(STRINGS ${SCRIPT} snapshot_lines REGEX "^snapshot ")
foreach(line ${snapshot_lines})
  string(REGEX REPLACE "^snapshot +" "" picture "${line}")
  set(ref ${dir}/${picture})
  set(got ${run_dir}/${picture})
  if(NOT EXISTS ${ref})
    message(FATAL_ERROR "no reference ${ref}; look at ${got} and copy it there if it is right")
  endif()
  execute_process(COMMAND identify -format "%w %h" ${ref} OUTPUT_VARIABLE ref_size)
  execute_process(COMMAND identify -format "%w %h" ${got} OUTPUT_VARIABLE got_size)
  if(NOT ref_size STREQUAL got_size)
    message(FATAL_ERROR "${picture} is ${got_size}, not ${ref_size}")
  endif()
  execute_process(COMMAND compare -metric AE -fuzz 10% ${ref} ${got} ${run_dir}/${picture}.diff.png
                  ERROR_VARIABLE differ OUTPUT_QUIET RESULT_VARIABLE ignored)
  string(REGEX REPLACE " .*" "" differ "${differ}")
  string(REPLACE " " ";" size "${ref_size}")
  list(GET size 0 w)
  list(GET size 1 h)
  math(EXPR limit "${w} * ${h} / 200")
  if(differ GREATER limit)
    message(FATAL_ERROR "${picture}: ${differ} pixels differ (at most ${limit}); see ${run_dir}/${picture}.diff.png")
  endif()
endforeach()
