# One script run on both halves of an extension: the host of the Windows module and the
# HTML5 stand-in's host with the extension's runtime file print the same call lines.
#   -DCOMMAND=the host tool's command, "," between its words
#   -DNODE=node -DHTML5_HOST=html5host.mjs -DRUNTIME_FILE=<Name>.js -DSCRIPT=the calls
#   -DSET="title,value,..." properties set in the saved object before both runs (optional)
#   -DSCRATCH=a folder of its own, removed when the halves agree
string(REPLACE "," ";" COMMAND "${COMMAND}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${COMMAND} create saved.bin WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "create exited with ${code}:\n${out}${err}")
endif()
string(REPLACE "," ";" SET "${SET}")
list(LENGTH SET count)
math(EXPR odd "${count} % 2")
if(odd)
  message(FATAL_ERROR "SET is title, value pairs: ${SET}")
endif()
while(SET)
  list(POP_FRONT SET title value)
  execute_process(COMMAND ${COMMAND} set saved.bin "${title}" "${value}"
                  WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "set \"${title}\" ${value} exited with ${code}:\n${out}${err}")
  endif()
endwhile()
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
  if(start EQUAL -1)
    message(FATAL_ERROR "the ${half} half printed no calls:\n${${half}}")
  endif()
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
