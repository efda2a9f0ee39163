# The installed package: this build installed to a scratch prefix; a project asking for
# Kestrune 1 (or 1.0) finds it, with Kestrune_VERSION, kestrune_add_extension and the
# framework's targets; one asking for 2, 0.9, or a later 1.x than the one installed, finds
# none (the version rule: the same major number, from the version asked for on).
#   -DBUILD=this build -DSCRATCH=folder -DTOOLCHAIN=file -DGENERATOR=name -DVERSION=x.y.z
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/prefix
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD}: exit ${code}\n${err}")
endif()

string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _ "${VERSION}")
math(EXPR next_minor "${CMAKE_MATCH_2} + 1")
math(EXPR next_major "${CMAKE_MATCH_1} + 1")
set(cases "${CMAKE_MATCH_1}:found" "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}:found" "${next_major}:none"
          "${CMAKE_MATCH_1}.${next_minor}:none")
if(CMAKE_MATCH_1 GREATER 0)
  # An older major number: what a newer-version-only rule would accept.
  math(EXPR previous_major "${CMAKE_MATCH_1} - 1")
  list(APPEND cases "${previous_major}.9:none")
endif()
set(failures "")
foreach(case ${cases})
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 asked)
  list(GET case 1 expected)
  set(project ${SCRATCH}/asks-${asked})
  file(WRITE ${project}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.21)\nproject(Asks CXX C)\n"
       "find_package(Kestrune ${asked} CONFIG)\n"
       "if(Kestrune_FOUND AND COMMAND kestrune_add_extension AND TARGET Kestrune::kestrune\n"
       "   AND TARGET Kestrune::kestrune_session AND TARGET Kestrune::mfxhost_tool)\n"
       "  message(STATUS \"answer: found \${Kestrune_VERSION}\")\n"
       "elseif(NOT Kestrune_FOUND)\n  message(STATUS \"answer: none\")\nendif()\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build -G ${GENERATOR}
                          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DKESTRUNE_TESTS=OFF
                          -DKestrune_ROOT=${SCRATCH}/prefix
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "found")
    set(expected "found ${VERSION}")
  endif()
  if(NOT code EQUAL 0 OR NOT out MATCHES "answer: ${expected}\n")
    string(APPEND failures "asking for ${asked}: exit ${code}, not \"answer: ${expected}\":\n${out}${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
