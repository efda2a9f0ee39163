# The compiler refuses each link in mismatch/cases.cpp that does not fit its entry, at the
# author's line, with the entry and the signature it expects; the fitting case compiles.
#   -DCXX=<compiler> -DFLAGS=<flags, comma-separated> -DSOURCE_DIR=<root> -DWORK=<folder>
string(REPLACE "," ";" FLAGS "${FLAGS}")
set(cases ${SOURCE_DIR}/tests/extensions/mismatch/cases.cpp)
file(MAKE_DIRECTORY ${WORK}/entries)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DDEFINITION=${SOURCE_DIR}/tests/extensions/mismatch/Mismatch.json
          -DOUT=${WORK}/entries/Mismatch.h -DNAME=Mismatch
          -P ${SOURCE_DIR}/cmake/entry_header.cmake
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(code)
  message(FATAL_ERROR "the entry header was not written: ${err}")
endif()

file(STRINGS ${cases} lines)
set(expected "")
set(case 0)
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "MISMATCH_CASE == ([0-9]+)")
    set(case ${CMAKE_MATCH_1})
  elseif(line MATCHES "// expect: (.*)$")
    set(message_${case} "${CMAKE_MATCH_1}")
    set(line_${case} ${number})
    list(APPEND expected ${case})
  endif()
endforeach()

foreach(case 0 ${expected})
  execute_process(
    COMMAND ${CXX} ${FLAGS} -std=c++17 -fsyntax-only -DMISMATCH_CASE=${case} -I${SOURCE_DIR}
            -I${WORK} ${cases}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(case EQUAL 0)
    if(code)
      message(FATAL_ERROR "the links that fit did not compile:\n${err}")
    endif()
    continue()
  endif()
  if(NOT code)
    message(FATAL_ERROR "case ${case} compiled; it links a function that does not fit")
  endif()
  if(NOT err MATCHES "static assertion failed: Mismatch.json: ${message_${case}}" AND
     NOT err MATCHES "static assertion failed: ${message_${case}}")
    message(FATAL_ERROR "case ${case}: no message matching \"${message_${case}}\":\n${err}")
  endif()
  if(NOT err MATCHES "cases.cpp:${line_${case}}:[0-9]+: +required from here")
    message(FATAL_ERROR "case ${case}: the compiler does not point at cases.cpp:${line_${case}}:\n${err}")
  endif()
  message("case ${case}: refused at cases.cpp:${line_${case}}")
endforeach()
