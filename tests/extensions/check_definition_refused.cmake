# Windows: a language's own definition beside the host wins over the module's plain one, so
# a file staged as Sample.json would go unread. The host is copied to a folder of its own
# with a Sample.EN.json beside it; --definition must then stop with exit 2, naming the file
# the module read instead.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
foreach(file mfxhost.exe Sample.mfx mmfs2.dll)
  file(COPY ${BIN}/${file} DESTINATION ${SCRATCH})
endforeach()
file(COPY_FILE ${DEFINITION} ${SCRATCH}/Sample.EN.json)
file(COPY_FILE ${DEFINITION} ${SCRATCH}/mine.json)
execute_process(COMMAND ${EMULATOR} ${SCRATCH}/mfxhost.exe --module Sample.mfx env
                        --definition mine.json
                WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}${err}")
file(REMOVE_RECURSE ${SCRATCH})
if(NOT code EQUAL 2)
  message(FATAL_ERROR "exit ${code}, not 2")
endif()
if(NOT err MATCHES "did not take mine.json: it was staged as Sample.json and the module read [^\n]*Sample.EN.json instead")
  message(FATAL_ERROR "the refusal does not name what was read")
endif()
