# The target dist (Windows builds): every extension's release package in
# <build>/dist/, laid out as an installation's folders, so that dist/ itself can be
# copied onto an installation and each archive unpacked into one:
#
#   Extensions/Unicode/<Name>.mfx    the module, stripped
#   Extensions/Unicode/<Name>.json   its definition (read before the embedded copy)
#   Extensions/Unicode/<Name>.png    its icon, only from a build that can read it: one that
#                                    names the host-function ordinals
#   Data/Runtime/Html5/<Name>.js     its HTML5 runtime file, when it has one (HTML5)
#   Help/<Name>/README.md            its help page (HELP), where the definition's "Help"
#                                    says (default Help/<Name>/<file name>)
#   <Name>.zip                       those files of the extension, to unpack into an
#                                    installation
#   SHA256SUMS                       every file above, by its path in dist/
#
# The extensions are those of KESTRUNE_MODULES without the test-only ones
# (KESTRUNE_TEST_EXTENSIONS). A build whose settings are a test build's (the stand-in's
# ordinals, an update server under .invalid) packs nothing and says which preset ships.
include_guard(GLOBAL)

set(KESTRUNE_PACK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pack_extensions.cmake)

# The definition's "Help" text, or empty. The definition may hold comments, which CMake's
# JSON reader refuses: the first "Help" key is looked up as text.
function(_kestrune_definition_help definition out)
  file(READ ${definition} text)
  set(help "")
  if(text MATCHES "\"Help\"[ \t\r\n]*:[ \t\r\n]*\"([^\"]*)\"")
    set(help "${CMAKE_MATCH_1}")
    string(REPLACE "\\\\" "/" help "${help}")
  endif()
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

# Why the settings library cannot ship, or empty.
function(_kestrune_test_settings settings out)
  get_target_property(ordinals ${settings} KESTRUNE_ORDINALS)
  get_target_property(host ${settings} KESTRUNE_UPDATE_HOST)
  set(why "")
  if(DEFINED KESTRUNE_STANDIN_MMFS2_ORDINALS AND ordinals AND
     "${ordinals}" STREQUAL "${KESTRUNE_STANDIN_MMFS2_ORDINALS}")
    string(REPLACE ";" " " ordinals "${ordinals}")
    set(why "its host-function ordinals are the stand-in mmfs2.dll's (${ordinals})")
  elseif(host MATCHES "\\.invalid$")
    set(why "its update server ${host} is a test name (.invalid never resolves)")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

function(kestrune_add_packages)
  if(NOT WIN32)
    return()
  endif()
  get_property(modules GLOBAL PROPERTY KESTRUNE_MODULES)
  get_property(test_only GLOBAL PROPERTY KESTRUNE_TEST_EXTENSIONS)
  if(test_only)
    list(REMOVE_ITEM modules ${test_only})
  endif()
  set(manifest "# Written at configure time: what the target dist packs.\n")
  string(APPEND manifest "set(PACK_NAMES \"${modules}\")\n")
  set(refusals "")
  set(depends "")
  foreach(name ${modules})
    get_target_property(settings ${name}_extension KESTRUNE_SETTINGS)
    get_target_property(definition ${name}_extension KESTRUNE_DEFINITION)
    get_target_property(embedded_icon ${name}_extension KESTRUNE_ICON)
    get_target_property(help ${name}_extension KESTRUNE_HELP)
    get_property(html5 GLOBAL PROPERTY KESTRUNE_HTML5_FILE_${name})
    _kestrune_test_settings(${settings} why)
    if(why)
      string(APPEND refusals "\n  ${name}.mfx: ${why}")
    endif()
    # The icon is read only where the host's surface functions are found, by ordinal.
    get_target_property(ordinals ${settings} KESTRUNE_ORDINALS)
    set(icon "")
    if(ordinals)
      set(icon "${embedded_icon}")
    endif()
    set(help_path "")
    if(help)
      _kestrune_definition_help(${definition} help_path)
      if(NOT help_path)
        get_filename_component(file ${help} NAME)
        set(help_path "Help/${name}/${file}")
      endif()
    endif()
    list(APPEND depends ${name})
    if(html5)
      list(APPEND depends ${name}_html5)
    endif()
    set(module "$<TARGET_FILE:${name}>")
    foreach(field module definition icon embedded_icon html5 help help_path)
      string(TOUPPER ${field} key)
      string(APPEND manifest "set(PACK_${name}_${key} \"${${field}}\")\n")
    endforeach()
  endforeach()
  string(APPEND manifest "set(PACK_REFUSED \"${refusals}\")\n")
  set(manifest_file ${CMAKE_BINARY_DIR}/dist-manifest.cmake)
  file(GENERATE OUTPUT ${manifest_file} CONTENT "${manifest}")
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DOUT=${CMAKE_BINARY_DIR}/dist
            -DSTRIP=${CMAKE_STRIP} -P ${KESTRUNE_PACK_SCRIPT}
    DEPENDS ${manifest_file} ${KESTRUNE_PACK_SCRIPT}
    COMMENT "Packing the release packages into ${CMAKE_BINARY_DIR}/dist"
    VERBATIM)
  if(depends)
    add_dependencies(dist ${depends})
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrune_add_packages)
