# lint on an extension that is not Quillmoth reads the file given, under the module's own
# name: the clean one gives its counts, a changed one its own findings.
string(REPLACE "," ";" COMMAND "${COMMAND}")
execute_process(COMMAND ${COMMAND} lint ${DEFINITION} RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0 OR NOT out MATCHES "no problems: 3 actions, 1 conditions, 3 expressions")
  message(FATAL_ERROR "lint of the example: exit ${code}")
endif()

file(READ ${DEFINITION} text)
string(REPLACE "\"Name\": \"AddToValue\", \"Parameters\": [[\"Integer\", \"Amount to add\"]]"
               "\"Name\": \"AddToValue\", \"Parameters\": [[\"Integer\", \"Amount to add\"]" text
               "${text}")
file(MAKE_DIRECTORY ${SCRATCH})
file(WRITE ${SCRATCH}/broken.json "${text}")
execute_process(COMMAND ${COMMAND} lint ${SCRATCH}/broken.json RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 1 OR NOT out MATCHES "broken.json:3[0-9]:[0-9]+: error: ")
  message(FATAL_ERROR "lint of the broken copy: exit ${code}, or no finding at its line")
endif()
