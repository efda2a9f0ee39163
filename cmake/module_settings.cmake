include_guard(GLOBAL)
# What a build of the module is configured with, kept to two small source files so that
# one build can make the module in more than one configuration:
#   KESTRUNE_MMFS2_ORDINALS  the ordinals of the host functions that the host gives no
#                            number for, as Name=Ordinal pairs (names: the fields of
#                            framework/base/host_functions.h). Empty: none is called, and
#                            the object has no icon of its own: none is read, and the
#                            editor's icon and frame get nothing drawn.
#   KESTRUNE_UPDATE_HOST     the update server's host name. Empty: no update check at all.
#   KESTRUNE_UPDATE_PORT     its TCP port.
set(KESTRUNE_MMFS2_ORDINALS "" CACHE STRING
    "Name=Ordinal pairs of the unnumbered mmfs2.dll functions (empty: none, no own icon)")
set(KESTRUNE_UPDATE_HOST "" CACHE STRING
    "Host name of the update server, also sent as the Host header (empty: no update check)")
set(KESTRUNE_UPDATE_PORT 80 CACHE STRING "TCP port of the update server")

# The ordinals of this simulated host's stand-in mmfs2.dll (host/mmfs2.def).
set(KESTRUNE_STANDIN_MMFS2_ORDINALS
    GetSurfacePrototype=901 NewSurface=902 DeleteSurface=903 CreateSurface=904 CreateAlpha=905
    Height=906 LastError=907 CreateMemoryFile=908 DeleteMemoryFile=909 ImportImage=910
    ImageFileBitDepth=911)

set(KESTRUNE_HOST_FUNCTION_NAMES GetSurfacePrototype NewSurface DeleteSurface CreateSurface
    CreateAlpha Height LastError CreateMemoryFile DeleteMemoryFile ImportImage ImageFileBitDepth)
# (An installed Kestrune names their installed copies.)
if(NOT DEFINED KESTRUNE_SETTINGS_SOURCES)
  set(KESTRUNE_SETTINGS_SOURCES ${KESTRUNE_INCLUDE_DIR}/framework/base/host_function_ordinals.cpp
                                ${KESTRUNE_INCLUDE_DIR}/framework/services/update_server.cpp)
endif()

# kestrune_module_settings(<object library> ORDINALS <pairs> UPDATE_HOST <name> UPDATE_PORT <n>)
function(kestrune_module_settings name)
  cmake_parse_arguments(ARG "" "UPDATE_HOST;UPDATE_PORT" "ORDINALS" ${ARGN})
  set(definitions "KESTRUNE_UPDATE_SERVER_HOST=\"${ARG_UPDATE_HOST}\""
                  "KESTRUNE_UPDATE_SERVER_PORT=${ARG_UPDATE_PORT}")
  foreach(pair ${ARG_ORDINALS})
    if(NOT pair MATCHES "^([A-Za-z]+)=([0-9]+)$")
      message(FATAL_ERROR "KESTRUNE_MMFS2_ORDINALS: \"${pair}\" is not Name=Ordinal")
    endif()
    list(FIND KESTRUNE_HOST_FUNCTION_NAMES "${CMAKE_MATCH_1}" known)
    if(known EQUAL -1 OR CMAKE_MATCH_2 EQUAL 0 OR CMAKE_MATCH_2 GREATER 65535)
      message(FATAL_ERROR "KESTRUNE_MMFS2_ORDINALS: \"${pair}\" names no host function "
                          "(${KESTRUNE_HOST_FUNCTION_NAMES}) or no ordinal from 1 to 65535")
    endif()
    list(APPEND definitions "KESTRUNE_MMFS2_ORDINAL_${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
  endforeach()
  add_library(${name} OBJECT ${KESTRUNE_SETTINGS_SOURCES})
  target_compile_definitions(${name} PRIVATE ${definitions})
  # Read by the release packages, which refuse a test build's settings.
  set_target_properties(${name} PROPERTIES KESTRUNE_ORDINALS "${ARG_ORDINALS}"
                                           KESTRUNE_UPDATE_HOST "${ARG_UPDATE_HOST}")
  target_link_libraries(${name} PRIVATE Kestrune::kestrune_options)
endfunction()

kestrune_module_settings(kestrune_settings ORDINALS ${KESTRUNE_MMFS2_ORDINALS}
                         UPDATE_HOST "${KESTRUNE_UPDATE_HOST}" UPDATE_PORT ${KESTRUNE_UPDATE_PORT})
