# Writes the job of commands that the dialogs build (TIDE_COMMANDS) into the
# build directory beside a copy of its expected listing, then runs it as a
# job test.
set(run_dir ${CMAKE_CURRENT_BINARY_DIR}/dialog_jobs)
file(MAKE_DIRECTORY ${run_dir})
execute_process(COMMAND ${TIDE_COMMANDS} ${run_dir}/${NAME}.zvs RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "${TIDE_COMMANDS} failed: ${written}")
endif()
file(COPY ${EXPECTED} DESTINATION ${run_dir})
set(JOB ${run_dir}/${NAME}.zvs)
include(${RUN_JOB})
