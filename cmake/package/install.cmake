# cmake --install: Kestrune for extensions built outside this tree. The Linux i386 build
# and the Windows i686 build install under one prefix; what differs between them lies in
# folders of each platform's own:
#   include/kestrune/                   the headers (the same for both builds)
#   lib/kestrune/<platform>/            the framework's libraries, the simulated host's,
#                                       the command-line host's and the session helpers'
#   lib/cmake/Kestrune/                 the CMake package: KestruneConfig.cmake, its version
#                                       file, KestruneTargets-<platform>.cmake, and the
#                                       CMake helpers kestrune_add_extension uses (with the
#                                       two toolchain files)
#   share/kestrune/settings/            the two sources a module's build settings compile
#   share/kestrune/html5/               the HTML5 run time's files and their build tools
#   share/kestrune/html5host/           the stand-in HTML5 runtime and html5host.mjs
#   share/kestrune/checks/              the release packages' checks: package/ (the bytes,
#                                       the modules' PE tables through wine/)
#   bin/                                mfxhost (Linux), mfxhost.exe and the stand-in
#                                       mmfs2.dll (Windows)
# <platform> is linux-i386 or windows-i686.
include(CMakePackageConfigHelpers)

if(WIN32)
  set(KESTRUNE_PLATFORM windows-i686)
else()
  set(KESTRUNE_PLATFORM linux-i386)
endif()
set(kestrune_libdir lib/kestrune/${KESTRUNE_PLATFORM})
set(kestrune_cmakedir lib/cmake/Kestrune)
set(kestrune_datadir share/kestrune)

set(kestrune_targets kestrune_options kestrune_json kestrune_os kestrune simhost mfxhost_tool)
if(WIN32)
  list(APPEND kestrune_targets mmfs2 mfxhost)
else()
  list(APPEND kestrune_targets mmfs2_sim)
endif()
if(TARGET kestrune_session)
  list(APPEND kestrune_targets kestrune_test_support kestrune_session)
  if(WIN32)
    list(APPEND kestrune_targets wine_harness)
  endif()
endif()
install(TARGETS ${kestrune_targets} EXPORT KestruneTargets
        ARCHIVE DESTINATION ${kestrune_libdir}
        LIBRARY DESTINATION ${kestrune_libdir}
        RUNTIME DESTINATION bin)
install(EXPORT KestruneTargets NAMESPACE Kestrune:: DESTINATION ${kestrune_cmakedir}
        FILE KestruneTargets-${KESTRUNE_PLATFORM}.cmake)
# Linux: the simulated OS cannot load a DLL, so each extension has its own host tool; the
# one installed is Quillmoth's, which also writes new extensions (mfxhost new).
if(NOT WIN32 AND TARGET mfxhost)
  install(TARGETS mfxhost RUNTIME DESTINATION bin)
endif()

foreach(folder framework host platform simhost tests/support)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${KESTRUNE_INSTALL_INCLUDEDIR}/${folder}
          FILES_MATCHING PATTERN "*.h" PATTERN "html5" EXCLUDE)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/tests/wine/harness.h
        DESTINATION ${KESTRUNE_INSTALL_INCLUDEDIR}/tests/wine)
install(FILES ${KESTRUNE_SETTINGS_SOURCES} DESTINATION ${kestrune_datadir}/settings)
# The HTML5 run time and the tools that make an extension's <Name>.js; the stand-in HTML5
# runtime with its command-line host, html5host.mjs (node), that runs a script on it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/framework/html5/ DESTINATION ${kestrune_datadir}/html5
        PATTERN "*.test.mjs" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/simhost/html5/ DESTINATION ${kestrune_datadir}/html5host
        PATTERN "*.test.mjs" EXCLUDE)

# What ./run package checks on dist/, for a project's own package command.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tests/package/check_dist.sh
                 ${PROJECT_SOURCE_DIR}/tests/package/check_package.py
        DESTINATION ${kestrune_datadir}/checks/package)
install(FILES ${PROJECT_SOURCE_DIR}/tests/package/check_dist_modules.cmake
        DESTINATION ${kestrune_datadir}/checks/package)
install(FILES ${PROJECT_SOURCE_DIR}/tests/wine/check_pe_tables.cmake
        DESTINATION ${kestrune_datadir}/checks/wine)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/cmake/ DESTINATION ${kestrune_cmakedir}
        PATTERN "package" EXCLUDE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/KestruneConfig.cmake.in
               ${CMAKE_BINARY_DIR}/package/KestruneConfig.cmake @ONLY)
# A project that asks for 1.x takes any installed 1.y from its x on: the major number
# changes only when an extension's sources or its CMake call must change.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/KestruneConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/KestruneConfig.cmake
              ${CMAKE_BINARY_DIR}/package/KestruneConfigVersion.cmake
        DESTINATION ${kestrune_cmakedir})
