# validate on Faulty: exit 1, the refused link named with its box, the division by zero
# named as a fault of the call that made it, and the checks before them passing.
string(REPLACE "," ";" COMMAND "${COMMAND}")
execute_process(COMMAND ${COMMAND} validate RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "validate on Faulty exited with ${code}, not 1\n${err}")
endif()
foreach(expected
    "pass  load in the editor: "
    "pass  property sheet: "
    "FAIL  run object: box \"[^\"]*\": [^\n]*condition[^\n]*"
    "FAIL  expressions through the host's table: expression 0 with \\(\"\", 0, 0\\): fault: [^\n]*(division by zero|SIGFPE)"
    "validation stopped by the fault")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "no line matches: ${expected}")
  endif()
endforeach()
