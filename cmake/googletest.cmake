# GoogleTest for the extensions' tests, built from its sources for -m32 and for mingw alike:
# a GTest::gtest target already there (a parent project's) is used as it is, else Debian's
# sources are built into this build.
include_guard(GLOBAL)
include(GoogleTest)
if(NOT TARGET GTest::gtest)
  set(KESTRUNE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
  if(WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KESTRUNE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Older sources name only gtest, gmock and gtest_main.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gmock ALIAS gmock)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
