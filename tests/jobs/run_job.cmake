# Runs one job test: the command file JOB through the console front end ZEVO
# as `zevo JOB`, a batch job whose listing is its standard output; that must
# equal the listing beside JOB (same name, .lst) once dates, times and
# elapsed seconds are masked in both.
#
# A job whose first line is "* start options: OPTIONS" runs in batch
# instead: the runner copies it into a directory of its own under the
# working directory and runs `zevo -o "OPTIONS -c'COPY'"`; the engine then
# writes the listing beside the copy (COPY with ".lst"), and that file must
# equal the expected listing.
#
# A job whose first line is "* input: standard" is fed to `zevo` on its
# standard input (a pipe), as a user types it into an attached session.
#
# The job's exit status must be the one its listing tells (below).
string(REGEX REPLACE "\\.zvs$" ".lst" expected_file ${JOB})
get_filename_component(job_dir ${JOB} DIRECTORY)
file(STRINGS ${JOB} first_line LIMIT_COUNT 1)
if(first_line MATCHES "^\\* start options: (.*)$")
  set(options "${CMAKE_MATCH_1}")
  get_filename_component(job_name ${JOB} NAME_WE)
  get_filename_component(job_area ${job_dir} NAME)
  set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/job_runs/${job_area}.${job_name})
  file(REMOVE_RECURSE ${run_dir})
  file(MAKE_DIRECTORY ${run_dir})
  file(COPY ${JOB} DESTINATION ${run_dir})
  execute_process(
    COMMAND ${ZEVO} -o "${options} -c'${run_dir}/${job_name}.zvs'"
    WORKING_DIRECTORY ${run_dir}
    OUTPUT_VARIABLE console
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(EXISTS ${run_dir}/${job_name}.lst)
    file(READ ${run_dir}/${job_name}.lst actual)
  else()
    set(actual "")
  endif()
elseif(first_line MATCHES "^\\* input: standard")
  execute_process(
    COMMAND ${ZEVO}
    INPUT_FILE ${JOB}
    WORKING_DIRECTORY ${job_dir}
    OUTPUT_VARIABLE actual
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
else()
  execute_process(
    COMMAND ${ZEVO} ${JOB}
    WORKING_DIRECTORY ${job_dir}
    OUTPUT_VARIABLE actual
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
endif()
# A batch job ends with status 3 when its listing counts errors ("N errors
# detected." with N above 0) and with 0 when it ran clean; an attached
# session with 0.
set(expected_status 0)
if(NOT first_line MATCHES "^\\* input: standard" AND actual MATCHES "\n *[1-9][0-9]* errors detected\\.")
  set(expected_status 3)
endif()
if(NOT status EQUAL expected_status)
  message(FATAL_ERROR "zevo ended with status ${status}, not ${expected_status}\n${errors}")
endif()
file(READ ${expected_file} expected)

function(mask text out)
  # dd mmm yy dates, hh:mm:ss times, the seconds of timing and end-of-job
  # lines, and the files of the XSAVE report and of file faults.
  # A listing under SET CASE=UPPER shows them in upper case.
  string(REGEX REPLACE "[0-9][0-9] [A-Z][a-zA-Z][a-zA-Z] [0-9][0-9]" "DD MMM YY" text "${text}")
  string(REGEX REPLACE "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]" "HH:MM:SS" text "${text}")
  string(REGEX REPLACE "[0-9]*\\.[0-9]+ seconds elapsed" "N seconds elapsed" text "${text}")
  string(REGEX REPLACE "[0-9]*\\.[0-9]+ SECONDS ELAPSED" "N SECONDS ELAPSED" text "${text}")
  string(REGEX REPLACE " *[0-9]+ seconds elapsed time" "N seconds elapsed time" text "${text}")
  string(REGEX REPLACE " *[0-9]+ SECONDS ELAPSED TIME" "N SECONDS ELAPSED TIME" text "${text}")
  string(REGEX REPLACE "warnings  [0-9]+ seconds" "warnings  N seconds" text "${text}")
  # The XSAVE report names the file by its full path, which is the run's.
  string(REGEX REPLACE "cases were written to [^\n]*" "cases were written to FILE" text "${text}")
  # So does the file line of a file fault's report.
  string(REGEX REPLACE "\nFile: /[^\n]*" "\nFile: FILE" text "${text}")
  # The file line of a merge error names the file by its full path too.
  string(REGEX REPLACE "\nFILE /[^\n]*/" "\nFILE RUN/" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
mask("${actual}" actual)
mask("${expected}" expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/actual.lst "${actual}")
  message(FATAL_ERROR "listing differs from ${expected_file}:\n--- got ---\n${actual}\n--- stderr ---\n${errors}")
endif()
