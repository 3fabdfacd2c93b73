# Runs one job test: the command file JOB through the console front end ZEVO,
# whose standard output must equal the listing beside JOB (same name, .lst)
# once dates, times and elapsed seconds are masked in both.
string(REGEX REPLACE "\\.zvs$" ".lst" expected_file ${JOB})
get_filename_component(job_dir ${JOB} DIRECTORY)
execute_process(
  COMMAND ${ZEVO} ${JOB}
  WORKING_DIRECTORY ${job_dir}
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zevo ended with status ${status}\n${errors}")
endif()
file(READ ${expected_file} expected)

function(mask text out)
  # dd mmm yy dates, hh:mm:ss times, and the seconds of timing lines.
  string(REGEX REPLACE "[0-9][0-9] [A-Z][a-z][a-z] [0-9][0-9]" "DD MMM YY" text "${text}")
  string(REGEX REPLACE "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]" "HH:MM:SS" text "${text}")
  string(REGEX REPLACE "[0-9]+\\.[0-9]+ seconds elapsed" "N seconds elapsed" text "${text}")
  string(REGEX REPLACE "[0-9]+ seconds elapsed time" "N seconds elapsed time" text "${text}")
  string(REGEX REPLACE "warnings  [0-9]+ seconds" "warnings  N seconds" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
mask("${actual}" actual)
mask("${expected}" expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/actual.lst "${actual}")
  message(FATAL_ERROR "listing differs from ${expected_file}:\n--- got ---\n${actual}\n--- stderr ---\n${errors}")
endif()
