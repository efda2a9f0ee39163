# The PE tables of every module in a dist folder (tests/wine/check_pe_tables.cmake): what
# ships imports only the host's numbered functions and carries its resources.
#   -DMANIFEST=<build>/dist-manifest.cmake -DDIST=<dist> -DOBJDUMP=... -DMMFS2=<mmfs2.dll>
#   -DEXPORTS_HEADER=host/exports.h
include(${MANIFEST})
foreach(name ${PACK_NAMES})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DMODULE=${DIST}/Extensions/Unicode/${name}.mfx
            -DICON=${PACK_${name}_EMBEDDED_ICON} -DDEFINITION=${PACK_${name}_DEFINITION}
            -DMMFS2=${MMFS2} -DEXPORTS_HEADER=${EXPORTS_HEADER}
            -P ${CMAKE_CURRENT_LIST_DIR}/../wine/check_pe_tables.cmake
    RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${name}.mfx in ${DIST}: its PE tables are not as they should be")
  endif()
endforeach()
