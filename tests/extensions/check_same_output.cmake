# A run whose output is known: COMMAND (comma-separated) run twice in SCRATCH, with the
# INPUTS (comma-separated files) copied there, prints EXPECTED's text exactly both times
# and exits 0. The inputs go by relative name: the Windows host takes them as they are.
string(REPLACE "," ";" COMMAND "${COMMAND}")
string(REPLACE "," ";" INPUTS "${INPUTS}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${INPUTS} DESTINATION ${SCRATCH})
file(READ ${EXPECTED} expected)
foreach(run first second)
  execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" out "${out}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${run} run exited with ${code}:\n${out}${err}")
  endif()
  if(NOT out STREQUAL expected)
    file(WRITE ${SCRATCH}/${run}.txt "${out}")
    execute_process(COMMAND diff -u ${EXPECTED} ${SCRATCH}/${run}.txt OUTPUT_VARIABLE diff)
    message(FATAL_ERROR "the ${run} run printed other lines than ${EXPECTED}:\n${diff}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
