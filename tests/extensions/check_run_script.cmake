# run on the example with a saved object and a script: the saved value reaches the
# object, and each call comes back with its parameters, result and flags.
string(REPLACE "," ";" COMMAND "${COMMAND}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
# Relative names: the Windows host gets them as they are, from its working folder.
execute_process(COMMAND ${COMMAND} create saved.bin WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_QUIET)
execute_process(COMMAND ${COMMAND} set saved.bin "Initial Value" 41 WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code2 OUTPUT_QUIET)
if(NOT code EQUAL 0 OR NOT code2 EQUAL 0)
  message(FATAL_ERROR "create and set: exit ${code}, ${code2}")
endif()
file(WRITE ${SCRATCH}/calls.txt "expression 0\ncondition 0 40\naction 1 2\nexpression 2 2 -5\n")
execute_process(COMMAND ${COMMAND} run saved.bin --script calls.txt WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "run exited with ${code}")
endif()
foreach(expected
    "   1  expression 0 Value\\(\\) -> 41   flags 0x0000"
    "   2  condition 0 %o : Value > %0 \\(40\\) -> true \\(1\\)"
    "   3  action 1 Add %0 to value \\(2\\) -> done"
    "   4  expression 2 Sum\\(2, -5\\) -> -3   flags 0x0000")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "no line matches: ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
