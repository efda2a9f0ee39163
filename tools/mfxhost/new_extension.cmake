# What mfxhost new writes: the example extension (extensions/counter/) made into a new
# one. The rules below run at configure time, once with the placeholders @NAME@ and
# @IDENTIFIER@ for the files mfxhost embeds (new.cpp fills them in), and once with a real
# name for the test-only Sample, so what new writes and what the build makes Sample from
# come out of the same text.
#
# The rules, in order, on each text file (Icon.png is copied as it is):
#   1. Edits: each one exact text (or, for a value that may change, a pattern) that must be
#      found exactly once, or the configure step stops naming it: the example's own words
#      ("the example extension", its author, URL and help), its tests (never copied) and
#      its include path go; the version resource's company, description and copyright
#      become neutral ones; VERSION becomes 1; the identifier CNTR becomes IDENTIFIER.
#   2. The name: "Counter" as a whole word becomes NAME. Part of a longer name or word
#      (CounterState, Counters, MyCounter) and "counter" in lower case stay as they are.
# File names follow rule 2: Counter.json becomes NAME.json.
include_guard(GLOBAL)

# The example's folder and the files a new extension gets, into dir and files (functions,
# as the tests' folder needs them too); its tests/ and make_icon.py stay behind.
function(mfxhost_example_files dir files)
  get_filename_component(example ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../extensions/counter
                         ABSOLUTE)
  set(${dir} ${example} PARENT_SCOPE)
  set(${files} CMakeLists.txt Counter.json extension.h extension.cpp html5/extension.js Icon.png
      PARENT_SCOPE)
endfunction()

# Rule 2 on text, into out. A match takes the characters on both sides with it, so two
# names one character apart need a second pass.
function(mfxhost_example_rename text name out)
  set(word "(^|[^A-Za-z0-9_])Counter([^A-Za-z0-9_]|$)")
  string(REGEX REPLACE "${word}" "\\1${name}\\2" text "${text}")
  string(REGEX REPLACE "${word}" "\\1${name}\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One edit of rule 1 on the caller's text: from (exact text, or a pattern with REGEX) must
# be found once.
function(_mfxhost_edit file from to)
  # Found once: a first match, and none in the rest of the text after it.
  if("${ARGN}" STREQUAL "REGEX")
    string(REGEX MATCH "${from}" first "${text}")
  else()
    string(FIND "${text}" "${from}" at)
    set(first "")
    if(NOT at EQUAL -1)
      set(first "${from}")
    endif()
  endif()
  set(count 0)
  if(NOT first STREQUAL "")
    set(count 1)
    string(FIND "${text}" "${first}" at)
    string(LENGTH "${first}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 rest)
    if("${ARGN}" STREQUAL "REGEX")
      string(REGEX MATCH "${from}" again "${rest}")
    else()
      string(FIND "${rest}" "${from}" again)
      if(again EQUAL -1)
        set(again "")
      endif()
    endif()
    if(NOT again STREQUAL "")
      set(count "more than 1")
    endif()
  endif()
  if("${ARGN}" STREQUAL "REGEX")
    string(REGEX REPLACE "${from}" "${to}" text "${text}")
  else()
    string(REPLACE "${from}" "${to}" text "${text}")
  endif()
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "mfxhost new: the example's ${file} has \"${from}\" ${count} times, "
                        "not once: update the rules in tools/mfxhost/new_extension.cmake")
  endif()
  set(text "${text}" PARENT_SCOPE)
endfunction()

# Both rules on the text of one of the example's files, into out.
function(mfxhost_example_text file text name identifier out)
  if(file STREQUAL "CMakeLists.txt")
    _mfxhost_edit(${file} "# Counter: the example extension, a number that events change and compare.\n"
                  "# Counter: a number that events change and compare, made from the framework's example.\n")
    _mfxhost_edit(${file} "# Its session [^\n]*\n"
                  "# Add it to the build with add_subdirectory() in the top-level CMakeLists.txt.\n" REGEX)
    _mfxhost_edit(${file} "set\\(COUNTER_SESSION [^)]*\\)\n" "" REGEX)
    _mfxhost_edit(${file} "\n  VERSION [0-9]+\n" "\n  VERSION 1\n" REGEX)
    _mfxhost_edit(${file} "\n  COMPANY \"[^\"]*\"" "\n  COMPANY \"Counter's authors\"" REGEX)
    _mfxhost_edit(${file} "\n  DESCRIPTION \"[^\"]*\""
                  "\n  DESCRIPTION \"Counter: an extension on the Kestrune framework\"" REGEX)
    _mfxhost_edit(${file} "\n  COPYRIGHT \"[^\"]*\""
                  "\n  COPYRIGHT \"Copyright (C) Counter's authors\"" REGEX)
    # The test lists run to the call's closing parenthesis, which stays.
    _mfxhost_edit(${file} "\n  UNIT_TESTS [^)]*" "" REGEX)
  elseif(file STREQUAL "Counter.json")
    _mfxhost_edit(${file} "the framework's example extension, a number that events change and compare."
                  "a number that events change and compare, made from the framework's example.")
    _mfxhost_edit(${file} "\"Identifier\": \"CNTR\"" "\"Identifier\": \"${identifier}\"")
    foreach(key Author Copyright URL Help)
      _mfxhost_edit(${file} "\"${key}\": \"[^\"]*\"" "\"${key}\": \"\"" REGEX)
    endforeach()
    _mfxhost_edit(${file} "\"Comment\": \"[^\"]*\""
                  "\"Comment\": \"A number that events add to, set and compare.\"" REGEX)
  elseif(file STREQUAL "extension.h")
    _mfxhost_edit(${file} "// The framework's example: its definition" "// Its definition")
  elseif(file STREQUAL "extension.cpp")
    # The new folder may be anywhere: the header is found beside the source.
    _mfxhost_edit(${file} "#include \"extensions/counter/extension.h\"" "#include \"extension.h\"")
  endif()
  mfxhost_example_rename("${text}" "${name}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The new extension's folder, written into dir (a file only when its bytes change, so a
# reconfigure rebuilds nothing). The configure step reruns when the example changes.
function(mfxhost_render_example name identifier dir)
  mfxhost_example_files(example files)
  foreach(file ${files})
    set(source ${example}/${file})
    mfxhost_example_rename("${file}" "${name}" target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    if(file MATCHES "\\.png$")
      file(MAKE_DIRECTORY ${dir})
      file(COPY_FILE ${source} ${dir}/${target} ONLY_IF_DIFFERENT)
      continue()
    endif()
    file(READ ${source} text)
    foreach(placeholder @NAME@ @IDENTIFIER@)
      string(FIND "${text}" "${placeholder}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "mfxhost new: the example's ${file} holds ${placeholder}, "
                            "which new would fill in")
      endif()
    endforeach()
    mfxhost_example_text(${file} "${text}" "${name}" "${identifier}" text)
    set(old "")
    if(EXISTS ${dir}/${target})
      file(READ ${dir}/${target} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${dir}/${target} "${text}")
    endif()
  endforeach()
endfunction()
