# Build step of the target dist (cmake/release_packages.cmake): packs each extension of MANIFEST
# into OUT, laid out as an installation's folders, with one archive per extension and
# SHA256SUMS. STRIP strips the modules.
include(${MANIFEST})
if(PACK_REFUSED)
  message(FATAL_ERROR "dist: this build carries test settings and does not ship:"
                      "${PACK_REFUSED}\nPack from the windows-release preset (./run package).")
endif()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(all_files "")

# Copies from to OUT/to (a path inside the installation) and adds it to the list files.
macro(_pack_file from to)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "dist: ${from} is missing (it would be ${to})")
  endif()
  get_filename_component(folder "${OUT}/${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${from}" "${OUT}/${to}")
  list(APPEND files "${to}")
endmacro()

foreach(name ${PACK_NAMES})
  set(files "")
  set(module "Extensions/Unicode/${name}.mfx")
  _pack_file("${PACK_${name}_MODULE}" ${module})
  # The static run-time libraries bring their debug sections: not for shipping.
  execute_process(COMMAND ${STRIP} "${OUT}/${module}" RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "dist: ${STRIP} failed on ${module}")
  endif()
  _pack_file("${PACK_${name}_DEFINITION}" "Extensions/Unicode/${name}.json")
  set(shipped "${name}.mfx, ${name}.json")
  if(PACK_${name}_ICON)
    _pack_file("${PACK_${name}_ICON}" "Extensions/Unicode/${name}.png")
    string(APPEND shipped ", ${name}.png")
  endif()
  if(PACK_${name}_HTML5)
    _pack_file("${PACK_${name}_HTML5}" "Data/Runtime/Html5/${name}.js")
    string(APPEND shipped ", ${name}.js")
  endif()
  if(PACK_${name}_HELP)
    set(help "${PACK_${name}_HELP_PATH}")
    if(help MATCHES "^/|^[A-Za-z]:|(^|/)\\.\\.(/|$)")
      message(FATAL_ERROR "dist: ${name}'s definition names its help as \"${help}\", "
                          "which is no place inside an installation")
    endif()
    _pack_file("${PACK_${name}_HELP}" "${help}")
    string(APPEND shipped ", ${help}")
  else()
    message(STATUS "dist: ${name} has no help page (kestrune_add_extension HELP): none shipped")
  endif()
  # The same bytes for the same files: a fixed time stamp and order.
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip
                          "--mtime=2000-01-01 00:00:00 UTC" -- ${files}
                  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "dist: making ${name}.zip failed")
  endif()
  message(STATUS "dist: ${name}.zip (${shipped})")
  list(APPEND all_files ${files} ${name}.zip)
endforeach()

list(SORT all_files)
set(sums "")
foreach(file ${all_files})
  file(SHA256 "${OUT}/${file}" hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${OUT}/SHA256SUMS "${sums}")
message(STATUS "dist: SHA256SUMS of ${OUT}")
