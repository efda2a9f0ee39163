# kestrune_add_extension: one extension on the framework, from one call.
#
#   kestrune_add_extension(<Name>
#     VERSION <n>                 build number: reported to the host, written into new
#                                 EDITDATA (older data is converted), sent with the update
#                                 check. A version bump is this one line.
#     DEFINITION <file>           the JSON definition, embedded as resource 102
#     ICON <file>                 the 32x32 PNG icon, embedded as resource 101
#     SOURCES <files...>          the extension's own C++
#     [CLASS <type>]              its class (default Extension)
#     [HEADER <file>]             the header declaring it (default extension.h)
#     [COMPANY <text>] [DESCRIPTION <text>] [COPYRIGHT <text>]   version resource texts
#     [SETTINGS <object library>] the build settings (host-function ordinals, update
#                                 server) it is linked with (default kestrune_settings,
#                                 from the cache variables; see cmake/module_settings.cmake)
#     [HOST_TOOL <name>]          Linux: the command-line host built with it
#                                 (default mfxhost-<Name>)
#     [HTML5 <files...>]          the extension's JavaScript for the HTML5 runtime: makes
#                                 <Name>.js (below)
#     [HTML5_CLASS <class>]       the class those files define (default <Name>)
#     [HELP <file>]               the help page its release package ships where the
#                                 definition's "Help" says (default help/README.md beside
#                                 this CMakeLists.txt, when there is one)
#     [BOTH_HALVES <script> [<title> <value>]...]   with HTML5 and the tests: the test
#                                 both_halves_<Name>, the script's calls run on the host
#                                 tool and on <Name>.js in the stand-in HTML5 runtime
#                                 (node), from one saved object (the properties given set
#                                 in it), the two printing the same lines
#     [UNIT_TESTS <files...>]     Linux: GoogleTest sources run on the linked extension
#     [WINE_TESTS <files...>])    Windows: GoogleTest sources run under Wine on <Name>.mfx
#                                 (both get the session helpers, tests/support/session/, and
#                                 EXTENSION_SOURCE_DIR and EXTENSION_MODULE "<Name>.mfx";
#                                 the unit tests also EXTENSION_HOST_TOOL, built before them)
#
# It makes, from these alone (no per-extension export list or resource script):
#   <Name>_extension   an object library: the sources and the generated seam (the
#                      extension's name, version and class for the framework) and
#                      entry header (entries/<Name>.h: a constant and the expected
#                      signature for every action, condition and expression); on Linux
#                      also the embedded definition and icon for the simulated OS
#   <Name>             Windows: <Name>.mfx, exporting every function of host/exports.h by
#                      its plain name, with the resources the host looks for
#   HOST_TOOL          Linux: mfxhost for this extension, the module linked in (the
#                      simulated OS cannot load a DLL); its name is in the global
#                      property KESTRUNE_HOST_TOOL_<Name>
#   <Name>_html5       with HTML5: build/<preset>/html5/<Name>.js, the runtime file the
#                      HTML5 exporter takes: the framework's runtime code
#                      (framework/html5/), the tables made from the definition and the
#                      extension's files in one classic script whose only global is
#                      CRun<Name> (made by node at build time); its path is in the global
#                      property KESTRUNE_HTML5_FILE_<Name> and the <Name>_html5 target's
#                      KESTRUNE_HTML5_FILE, and listed in KESTRUNE_HTML5_FILES; beside
#                      it <Name>.d.ts, the TypeScript declaration of the file's Action,
#                      Condition and Expression (each entry's ID by its name)
# and appends <Name> to the global property KESTRUNE_MODULES, every extension of the build.
#   unit_<name>, wine_<name>   the extension's own tests, when given
#   both_halves_<Name>         the test BOTH_HALVES asks for, on the build's layer
# With KESTRUNE_TESTS on, every extension of the build also gets the tests lint_<Name>
# (its host tool lints its definition) and validate_<Name> (the module validated), on the
# build's layer (Linux: the linked host tool; Windows: mfxhost.exe under Wine).
#
# The same file serves a Kestrune checkout (add_subdirectory, FetchContent) and an
# installed Kestrune (find_package(Kestrune CONFIG), which sets the folders below first).
# Windows builds also get the target dist, every extension's release package
# (cmake/release_packages.cmake).
include_guard(GLOBAL)

# The folders below are cache entries: a project that adds a Kestrune checkout calls
# kestrune_add_extension from directories outside the checkout's.
set(KESTRUNE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "Kestrune's CMake helpers")
# Where the headers (host/exports.h among them) and the HTML5 run time lie: in a checkout,
# the checkout itself.
if(NOT DEFINED KESTRUNE_INCLUDE_DIR)
  get_filename_component(include_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  set(KESTRUNE_INCLUDE_DIR ${include_dir} CACHE INTERNAL "Kestrune's headers")
endif()
if(NOT DEFINED KESTRUNE_HTML5_DIR)
  set(KESTRUNE_HTML5_DIR ${KESTRUNE_INCLUDE_DIR}/framework/html5 CACHE INTERNAL
      "Kestrune's HTML5 run time")
endif()
# The stand-in HTML5 runtime's command-line host (node KESTRUNE_HTML5_HOST run <Name>.js ...).
if(NOT DEFINED KESTRUNE_HTML5_HOST)
  set(KESTRUNE_HTML5_HOST ${KESTRUNE_INCLUDE_DIR}/simhost/html5/html5host.mjs CACHE INTERNAL
      "the stand-in HTML5 runtime's host")
endif()

# The export list of every module, written from host/exports.h, the one place that
# declares the exports (the PE table check reads the same file).
function(kestrune_write_def name out)
  file(STRINGS ${KESTRUNE_INCLUDE_DIR}/host/exports.h lines REGEX "^KESTRUNE_EXPORT")
  set(text "; Generated from host/exports.h: the exports of ${name}.mfx, by their plain\n")
  string(APPEND text "; names as the host looks them up. DllMain is the entry point, not exported.\n")
  string(APPEND text "LIBRARY ${name}.mfx\nEXPORTS\n")
  foreach(line ${lines})
    string(REGEX MATCH "([A-Za-z_0-9]+)\\(" call "${line}")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endforeach()
  # The run-time's invalid-parameter handler, which the host's run-time looks up by name.
  string(APPEND text "    Kestrune_Invalid_Parameter\n")
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
endfunction()

# The extension's entry header, entries/<Name>.h, from its definition (entry_header.cmake
# says what it holds and how entries are named). Written when the build is configured, and
# again whenever the definition changes, so every source that includes it finds it; a
# definition it cannot name (two entries with one name) stops the build there.
function(kestrune_write_entry_header name definition out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DDEFINITION=${definition} -DOUT=${out} -DNAME=${name}
            -P ${KESTRUNE_CMAKE_DIR}/entry_header.cmake
    RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    string(REGEX REPLACE "^CMake Error at [^\n]*\n" "" error "${error}")
    message(FATAL_ERROR "kestrune_add_extension(${name}): ${error}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${definition} ${KESTRUNE_CMAKE_DIR}/entry_header.cmake)
endfunction()

# kestrune_add_module(<target> <Name> SETTINGS <object library> [OUTPUT_DIRECTORY <dir>])
# Windows: <Name>.mfx from the extension <Name>_extension that kestrune_add_extension made,
# linked with the given build settings. The extension's own call makes the one that
# ships; tests make others (a default build's settings, say) in folders of their own.
function(kestrune_add_module target name)
  cmake_parse_arguments(PARSE_ARGV 2 KM "" "SETTINGS;OUTPUT_DIRECTORY" "")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  get_target_property(binary_dir ${name}_extension BINARY_DIR)
  get_target_property(definition ${name}_extension KESTRUNE_DEFINITION)
  get_target_property(icon ${name}_extension KESTRUNE_ICON)
  kestrune_write_def(${name} ${generated}/${target}.def)
  set(rc ${binary_dir}/generated/${name}.rc)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${definition};${icon}")
  add_library(${target} SHARED ${rc} ${generated}/${target}.def)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".mfx" OUTPUT_NAME ${name})
  if(KM_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KM_OUTPUT_DIRECTORY})
  endif()
  target_link_libraries(${target} PRIVATE ${name}_extension ${KM_SETTINGS} Kestrune::kestrune)
  # The host finds exports by their plain names: --kill-at drops the @N of the stdcall
  # exports and the .def lists them undecorated (the fixup is intended, so no warning).
  target_link_options(${target} PRIVATE -static -Wl,--kill-at,--enable-stdcall-fixup)
  # Nothing inside the DLL calls its exports: take every object of the framework, or
  # the linker would leave them out.
  target_link_options(${target} PRIVATE
    -Wl,--whole-archive $<TARGET_FILE:Kestrune::kestrune> -Wl,--no-whole-archive)
endfunction()

# kestrune_add_html5(<Name> <definition> <class> <files...>): <Name>.js for the HTML5
# runtime, in build/<preset>/html5/ (see kestrune_add_extension).
function(kestrune_add_html5 name definition class)
  set(sources ${ARGN})
  if(NOT class)
    set(class ${name})
  endif()
  find_program(KESTRUNE_NODE NAMES node nodejs)
  if(NOT KESTRUNE_NODE)
    message(FATAL_ERROR "kestrune_add_extension(${name} ... HTML5): node is needed to make ${name}.js "
                        "(Debian's nodejs; ./run installs it)")
  endif()
  set(html5_dir ${KESTRUNE_HTML5_DIR})
  set(out ${CMAKE_BINARY_DIR}/html5/${name}.js)
  set(declarations ${CMAKE_BINARY_DIR}/html5/${name}.d.ts)
  set(absolute "")
  foreach(file ${sources})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND absolute ${file})
  endforeach()
  file(GLOB framework_files CONFIGURE_DEPENDS ${html5_dir}/*.js ${html5_dir}/build/*.mjs)
  # The host's codes and the type names are read from the C++ headers that describe them.
  set(entry_records ${KESTRUNE_INCLUDE_DIR}/host/entry_records.h)
  set(type_names ${KESTRUNE_INCLUDE_DIR}/framework/ace/ace_type_names.h)
  add_custom_command(
    OUTPUT ${out} ${declarations}
    COMMAND ${KESTRUNE_NODE} ${html5_dir}/build/make_runtime_file.mjs --name ${name}
            --definition ${definition} --class ${class} --entry-records ${entry_records}
            --type-names ${type_names} --out ${out} --declarations ${declarations} ${absolute}
    DEPENDS ${definition} ${absolute} ${framework_files} ${entry_records} ${type_names}
    COMMENT "Making ${name}.js for the HTML5 runtime"
    VERBATIM)
  add_custom_target(${name}_html5 ALL DEPENDS ${out})
  set_property(TARGET ${name}_html5 PROPERTY KESTRUNE_HTML5_FILE ${out})
  set_property(GLOBAL PROPERTY KESTRUNE_HTML5_FILE_${name} ${out})
  set_property(GLOBAL APPEND PROPERTY KESTRUNE_HTML5_FILES ${out})
endfunction()

function(kestrune_add_extension name)
  cmake_parse_arguments(PARSE_ARGV 1 KX ""
    "VERSION;DEFINITION;ICON;CLASS;HEADER;COMPANY;DESCRIPTION;COPYRIGHT;HOST_TOOL;SETTINGS;HTML5_CLASS;HELP"
    "SOURCES;UNIT_TESTS;WINE_TESTS;HTML5;BOTH_HALVES")
  foreach(required VERSION DEFINITION ICON SOURCES)
    if(NOT KX_${required})
      message(FATAL_ERROR "kestrune_add_extension(${name}): ${required} is required")
    endif()
  endforeach()
  if(NOT KX_VERSION MATCHES "^[0-9]+$")
    message(FATAL_ERROR "kestrune_add_extension(${name}): VERSION must be a whole number")
  endif()
  if(NOT KX_CLASS)
    set(KX_CLASS Extension)
  endif()
  if(NOT KX_HEADER)
    set(KX_HEADER extension.h)
  endif()
  if(NOT KX_SETTINGS)
    set(KX_SETTINGS kestrune_settings)
  endif()
  if(NOT KX_HOST_TOOL)
    set(KX_HOST_TOOL mfxhost-${name})
  endif()
  foreach(text COMPANY DESCRIPTION COPYRIGHT)
    if(NOT DEFINED KX_${text})
      set(KX_${text} "${name}")
    endif()
  endforeach()
  set(KX_NAME ${name})
  get_filename_component(KX_HEADER ${KX_HEADER} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(KX_DEFINITION ${KX_DEFINITION} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(KX_ICON ${KX_ICON} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(KX_HELP)
    get_filename_component(KX_HELP ${KX_HELP} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/help/README.md)
    set(KX_HELP ${CMAKE_CURRENT_SOURCE_DIR}/help/README.md)
  endif()
  string(TOLOWER ${name} lower)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)

  configure_file(${KESTRUNE_CMAKE_DIR}/extension_seam.cpp.in ${generated}/${name}_seam.cpp @ONLY)
  kestrune_write_entry_header(${name} ${KX_DEFINITION} ${generated}/entries/${name}.h)
  add_library(${name}_extension OBJECT ${KX_SOURCES} ${generated}/${name}_seam.cpp)
  target_link_libraries(${name}_extension PUBLIC Kestrune::kestrune)
  target_include_directories(${name}_extension PUBLIC ${generated})
  set_property(TARGET ${name}_extension PROPERTY KESTRUNE_DEFINITION ${KX_DEFINITION})

  # What its release package is made of (cmake/release_packages.cmake).
  set_target_properties(${name}_extension PROPERTIES KESTRUNE_SETTINGS ${KX_SETTINGS}
                                                     KESTRUNE_HELP "${KX_HELP}")
  if(WIN32)
    set_property(TARGET ${name}_extension PROPERTY KESTRUNE_ICON ${KX_ICON})
    configure_file(${KESTRUNE_CMAKE_DIR}/extension.rc.in ${generated}/${name}.rc @ONLY)
    kestrune_add_module(${name} ${name} SETTINGS ${KX_SETTINGS})
    # An installed Kestrune's stand-in mmfs2.dll goes beside the module for the tests: the
    # Wine tests and mfxhost.exe load the module with it from there (a checkout builds it
    # there). A build without tests has none to ship by mistake.
    if(KESTRUNE_TESTS AND NOT TARGET mmfs2)
      add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Kestrune::mmfs2>
                $<TARGET_FILE_DIR:${name}>
        VERBATIM)
    endif()
  else()
    # The simulated OS serves the embedded files as the linked module's resources.
    set(embedded ${generated}/${name}_resources.cpp)
    add_custom_command(
      OUTPUT ${embedded}
      COMMAND ${CMAKE_COMMAND} -DOUT=${embedded} -DNAME=${name} -DJSON=${KX_DEFINITION}
              -DICON=${KX_ICON} -P ${KESTRUNE_CMAKE_DIR}/embed_resources.cmake
      DEPENDS ${KX_DEFINITION} ${KX_ICON} ${KESTRUNE_CMAKE_DIR}/embed_resources.cmake
      COMMENT "Embedding ${name}'s definition and icon")
    target_sources(${name}_extension PRIVATE ${embedded})

    if(TARGET Kestrune::mfxhost_tool)
      add_executable(${KX_HOST_TOOL} ${KESTRUNE_CMAKE_DIR}/empty.cpp)
      target_link_libraries(${KX_HOST_TOOL} PRIVATE ${name}_extension ${KX_SETTINGS}
                                                     Kestrune::mfxhost_tool)
      set_property(GLOBAL PROPERTY KESTRUNE_HOST_TOOL_${name} ${KX_HOST_TOOL})
    endif()
  endif()
  if(KX_HTML5)
    kestrune_add_html5(${name} ${KX_DEFINITION} "${KX_HTML5_CLASS}" ${KX_HTML5})
  elseif(KX_BOTH_HALVES)
    message(FATAL_ERROR "kestrune_add_extension(${name}): BOTH_HALVES needs HTML5 files")
  endif()
  # Every extension of the build, for what runs on each (the tests lint and validate each
  # one, once the build has them all).
  set_property(GLOBAL APPEND PROPERTY KESTRUNE_MODULES ${name})
  if(KESTRUNE_TESTS)
    # gtest_discover_tests needs the module's variables in this scope, which may be another
    # directory than the one that built GoogleTest.
    include(GoogleTest)
    get_property(deferred GLOBAL PROPERTY KESTRUNE_HOST_TESTS_DEFERRED)
    if(NOT deferred)
      set_property(GLOBAL PROPERTY KESTRUNE_HOST_TESTS_DEFERRED ON)
      cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrune_add_host_tests)
    endif()
    if(WIN32)
      kestrune_wine_fixture()
    endif()
  endif()

  if(KESTRUNE_TESTS AND KX_UNIT_TESTS AND NOT WIN32)
    add_executable(unit_${lower} ${KX_UNIT_TESTS})
    target_link_libraries(unit_${lower} PRIVATE ${name}_extension ${KX_SETTINGS} Kestrune::simhost
                                                 Kestrune::kestrune_test_support
                                                 Kestrune::kestrune_session
                                                 GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(unit_${lower} PRIVATE
      EXTENSION_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" EXTENSION_MODULE="${name}.mfx")
    # The unit tests may run the extension's own mfxhost, which lies beside them.
    if(TARGET ${KX_HOST_TOOL})
      add_dependencies(unit_${lower} ${KX_HOST_TOOL})
      target_compile_definitions(unit_${lower} PRIVATE EXTENSION_HOST_TOOL="${KX_HOST_TOOL}")
    endif()
    gtest_discover_tests(unit_${lower} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS unit)
  endif()
  if(KESTRUNE_TESTS AND KX_WINE_TESTS AND WIN32)
    add_executable(wine_${lower} ${KX_WINE_TESTS})
    target_link_libraries(wine_${lower} PRIVATE Kestrune::wine_harness Kestrune::kestrune_session
                                                 GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(wine_${lower} PRIVATE
      EXTENSION_SOURCE_DIR="Z:${CMAKE_CURRENT_SOURCE_DIR}" EXTENSION_MODULE="${name}.mfx")
    target_link_options(wine_${lower} PRIVATE -static)
    set_target_properties(wine_${lower} PROPERTIES CROSSCOMPILING_EMULATOR ${KESTRUNE_WINE_RUN})
    add_dependencies(wine_${lower} ${name})
    if(TARGET mmfs2)
      add_dependencies(wine_${lower} mmfs2)
    endif()
    gtest_discover_tests(wine_${lower}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 120
      PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120 LABELS wine)
  endif()
  if(KESTRUNE_TESTS AND KX_BOTH_HALVES)
    kestrune_add_both_halves_test(${name} ${KX_BOTH_HALVES})
  endif()
endfunction()

# both_halves_<Name> (kestrune_add_extension's BOTH_HALVES): script, then title-value pairs.
function(kestrune_add_both_halves_test name script)
  get_filename_component(script ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE ";" "," settings "${ARGN}")
  # The module by its whole path: the check runs in a folder of its own, and an installed
  # mfxhost.exe lies elsewhere.
  if(WIN32)
    set(command ${KESTRUNE_WINE_RUN} $<TARGET_FILE:Kestrune::mfxhost> --module
                Z:$<TARGET_FILE:${name}>)
    set(layer FIXTURES_REQUIRED wine LABELS wine)
  else()
    get_property(tool GLOBAL PROPERTY KESTRUNE_HOST_TOOL_${name})
    if(NOT tool)
      return()
    endif()
    set(command $<TARGET_FILE:${tool}>)
    set(layer LABELS unit)
  endif()
  string(REPLACE ";" "," command "${command}")
  get_property(runtime_file GLOBAL PROPERTY KESTRUNE_HTML5_FILE_${name})
  add_test(NAME both_halves_${name}
           COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${command}" -DNODE=${KESTRUNE_NODE}
                   -DHTML5_HOST=${KESTRUNE_HTML5_HOST} -DRUNTIME_FILE=${runtime_file}
                   -DSCRIPT=${script} "-DSET=${settings}"
                   -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/both-halves-${name}
                   -P ${KESTRUNE_CMAKE_DIR}/check_both_halves.cmake)
  set_tests_properties(both_halves_${name} PROPERTIES ${layer} TIMEOUT 120)
endfunction()

# The command that runs the host tool on one module of this build, as a list: Linux, the
# extension's own linked host tool; Windows, mfxhost.exe under Wine, with the module by
# its file name (the test runs in the module's folder).
function(kestrune_host_command name out)
  if(WIN32)
    set(${out} ${KESTRUNE_WINE_RUN} $<TARGET_FILE:Kestrune::mfxhost> --module ${name}.mfx
        PARENT_SCOPE)
  else()
    get_property(tool GLOBAL PROPERTY KESTRUNE_HOST_TOOL_${name})
    set(${out} $<TARGET_FILE:${tool}> PARENT_SCOPE)
  endif()
endfunction()

# lint_<Name> and validate_<Name> for every extension of the build (deferred to the end of
# the top-level directory, when all are known).
function(kestrune_add_host_tests)
  get_property(modules GLOBAL PROPERTY KESTRUNE_MODULES)
  foreach(name ${modules})
    kestrune_host_command(${name} command)
    if(WIN32)
      set(folder $<TARGET_FILE_DIR:${name}>)
      set(layer FIXTURES_REQUIRED wine LABELS wine)
    else()
      get_property(tool GLOBAL PROPERTY KESTRUNE_HOST_TOOL_${name})
      if(NOT TARGET ${tool})
        continue()
      endif()
      set(folder $<TARGET_FILE_DIR:${tool}>)
      set(layer LABELS unit)
    endif()
    get_target_property(definition ${name}_extension KESTRUNE_DEFINITION)
    add_test(NAME lint_${name} COMMAND ${command} lint ${definition} WORKING_DIRECTORY ${folder})
    add_test(NAME validate_${name} COMMAND ${command} validate WORKING_DIRECTORY ${folder})
    set_tests_properties(lint_${name} validate_${name} PROPERTIES ${layer} TIMEOUT 120)
  endforeach()
endfunction()

# Windows: the programs of the build run under Wine in the build's own prefix, through
# wine-run: CMAKE_CROSSCOMPILING_EMULATOR in the caller's scope, and KESTRUNE_WINE_RUN for
# the whole build (a project that adds Kestrune from a checkout has its tests in another
# directory than Kestrune's).
macro(kestrune_wine_emulator)
  set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${KESTRUNE_CMAKE_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(KESTRUNE_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run CACHE INTERNAL "wine-run of this build")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRUNE_WINE_RUN})
endmacro()

# The test fixture "wine": one wineserver for the whole run, so that each test process
# starts in a fraction of a second instead of two. Added once per build.
function(kestrune_wine_fixture)
  get_property(added GLOBAL PROPERTY KESTRUNE_WINE_FIXTURE)
  if(added)
    return()
  endif()
  set_property(GLOBAL PROPERTY KESTRUNE_WINE_FIXTURE ON)
  add_test(NAME wine_server_start COMMAND ${KESTRUNE_WINE_RUN} --start)
  add_test(NAME wine_server_stop COMMAND ${KESTRUNE_WINE_RUN} --stop)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/release_packages.cmake) # the target dist: release packages
