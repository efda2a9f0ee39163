# Checks the PE tables of a built module (MODULE) and of the stand-in mmfs2.dll with
# objdump:
#   - the module is a PE32 DLL;
#   - its export names carry no stdcall decoration (@N), DllMain is not exported by name,
#     and every export of host/exports.h plus Kestrune_Invalid_Parameter is there;
#   - it imports mmfs2.dll by ordinal only, and mmfs2.dll exports no names;
#   - it carries its resources: its icon (ICON) and definition (DEFINITION) as TARN 101
#     and 102, byte for byte their sizes, the string table, the marker block 200 of
#     4 bytes and the version block.
set(failures "")
get_filename_component(file ${MODULE} NAME)

function(objdump_private file out)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -p ${file} failed")
  endif()
  # Square brackets would nest inside CMake lists: use angle brackets instead.
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The names of the "[Ordinal/Name Pointer] Table" section.
function(export_names text out)
  string(REGEX MATCH "<Ordinal/Name Pointer> Table\n([^\n]+\n)*" table "${text}")
  string(REGEX MATCHALL "> [^\n]+" entries "${table}")
  set(names "")
  foreach(entry ${entries})
    string(SUBSTRING "${entry}" 2 -1 name)
    if(NOT name STREQUAL "Table")
      list(APPEND names "${name}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

objdump_private(${MODULE} module)
if(NOT module MATCHES "Magic[ \t]+010b[ \t]+\\(PE32\\)")
  list(APPEND failures "${file} is not PE32")
endif()
string(REGEX MATCH "Characteristics[^\n]*\n([ \t]+[^\n]+\n)*" characteristics "${module}")
if(NOT characteristics MATCHES "DLL")
  list(APPEND failures "${file} is not a DLL")
endif()

export_names("${module}" exported)
foreach(name ${exported})
  if(name MATCHES "@")
    list(APPEND failures "decorated export: ${name}")
  endif()
endforeach()
list(FIND exported DllMain at)
if(NOT at EQUAL -1)
  list(APPEND failures "DllMain is exported by name")
endif()

file(STRINGS ${EXPORTS_HEADER} lines REGEX "^KESTRUNE_EXPORT")
set(expected Kestrune_Invalid_Parameter)
foreach(line ${lines})
  string(REGEX MATCH "([A-Za-z_0-9]+)\\(" call "${line}")
  list(APPEND expected "${CMAKE_MATCH_1}")
endforeach()
foreach(name ${expected})
  list(FIND exported ${name} at)
  if(at EQUAL -1)
    list(APPEND failures "missing export: ${name}")
  endif()
endforeach()

# Every import from mmfs2.dll: "<vma> <ordinal> <none>" lines, no names.
string(REGEX MATCH "DLL Name: mmfs2.dll\n[^\n]*\n(\t[^\n]+\n)*" imports "${module}")
if(imports STREQUAL "")
  list(APPEND failures "${file} does not import mmfs2.dll")
endif()
string(REGEX MATCHALL "\t[0-9a-f]+\t[^\n]+" entries "${imports}")
# A host's mmfs2.dll has these numbered functions; an import of any other ordinal keeps
# the module from loading in a host that lacks it, or binds it to another function.
set(host_numbered 34 344 355 401 411 443 585 587 619 753 761)
set(imported_ordinals "")
foreach(entry ${entries})
  if(NOT entry MATCHES "<none>")
    string(STRIP "${entry}" entry)
    list(APPEND failures "mmfs2.dll imported by name: ${entry}")
  elseif(entry MATCHES "^\t[0-9a-f]+\t +([0-9]+)")
    list(APPEND imported_ordinals ${CMAKE_MATCH_1})
    list(FIND host_numbered ${CMAKE_MATCH_1} at)
    if(at EQUAL -1)
      list(APPEND failures "mmfs2.dll ordinal ${CMAKE_MATCH_1} imported, which the host does not number")
    endif()
  endif()
endforeach()
if(imports AND NOT imported_ordinals)
  list(APPEND failures "no mmfs2.dll ordinal read from the import table")
endif()

# The resources of objdump's listing, as "<type> <id> <size>" entries: a type entry is
# indented by three spaces (its name, such as TARN, or its number), an ID entry by five,
# and each ends in one language leaf with its size.
function(resource_list text out)
  string(REGEX MATCH "The .rsrc Resource Directory section:\n.*" rsrc "${text}")
  string(REPLACE "\n" ";" lines "${rsrc}")
  set(found "")
  set(type "")
  set(id "")
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-f]+   Entry: (name: <[^>]*>: ([A-Z0-9]+)|ID: (0x[0-9a-f]+)), Value")
      set(type "${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
    elseif(line MATCHES "^[0-9a-f]+     Entry: ID: (0x[0-9a-f]+), Value")
      set(id "${CMAKE_MATCH_1}")
    elseif(line MATCHES "Leaf: .*Size: 0x([0-9a-f]+)")
      math(EXPR size "0x${CMAKE_MATCH_1}")
      list(APPEND found "${type} ${id} ${size}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(SIZE ${ICON} icon_size)
file(SIZE ${DEFINITION} definition_size)
resource_list("${module}" resources)
foreach(check "TARN 0x000065 ${icon_size}|the icon"
              "TARN 0x000066 ${definition_size}|the definition"
              "0x000006 0x000001 .*|the string table"
              "0x00000a 0x0000c8 4|the marker block"
              "0x000010 0x000001 .*|the version block")
  string(REPLACE "|" ";" check "${check}")
  list(GET check 0 want)
  list(GET check 1 what)
  set(present FALSE)
  foreach(resource ${resources})
    if(resource MATCHES "^${want}$")
      set(present TRUE)
    endif()
  endforeach()
  if(NOT present)
    string(JOIN ", " held ${resources})
    list(APPEND failures "${file} lacks ${what} (${want}); it holds: ${held}")
  endif()
endforeach()

objdump_private(${MMFS2} mmfs2)
export_names("${mmfs2}" mmfs2_names)
if(mmfs2_names)
  list(APPEND failures "mmfs2.dll exports names: ${mmfs2_names}")
endif()

list(LENGTH expected count)
if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "PE table check failed:\n  ${failures}")
endif()
message(STATUS "PE tables of ${file} hold the ${count} exports, undecorated, and its "
               "resources; mmfs2.dll by ordinal")
