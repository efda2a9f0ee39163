# One script run on both halves of an extension: the host of the Windows module and the
# HTML5 stand-in's host with the extension's runtime file print the same call lines.
string(REPLACE "," ";" COMMAND "${COMMAND}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${COMMAND} create saved.bin WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_QUIET)
execute_process(COMMAND ${COMMAND} set saved.bin "Start Value" 41 WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code2 OUTPUT_QUIET)
if(NOT code EQUAL 0 OR NOT code2 EQUAL 0)
  message(FATAL_ERROR "create and set: exit ${code}, ${code2}")
endif()
file(COPY_FILE ${SCRIPT} ${SCRATCH}/calls.txt)
execute_process(COMMAND ${COMMAND} run saved.bin --script calls.txt WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE windows ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the Windows half's run exited with ${code}:\n${windows}${err}")
endif()
execute_process(COMMAND ${NODE} ${HTML5_HOST} run ${RUNTIME_FILE} saved.bin --script calls.txt
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE html5 ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the HTML5 half's run exited with ${code}:\n${html5}${err}")
endif()
# The first lines say which host made the frame; the calls follow the first blank line.
foreach(half windows html5)
  string(REPLACE "\r\n" "\n" ${half} "${${half}}")
  string(FIND "${${half}}" "\n\n" start)
  string(SUBSTRING "${${half}}" ${start} -1 ${half}_calls)
endforeach()
if(NOT windows_calls STREQUAL html5_calls)
  file(WRITE ${SCRATCH}/windows.txt "${windows_calls}")
  file(WRITE ${SCRATCH}/html5.txt "${html5_calls}")
  execute_process(COMMAND diff -u ${SCRATCH}/windows.txt ${SCRATCH}/html5.txt)
  message(FATAL_ERROR "the halves answer differently")
endif()
message("${html5_calls}")
file(REMOVE_RECURSE ${SCRATCH})
