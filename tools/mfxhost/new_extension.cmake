# What mfxhost new writes: a project of its own, made of the example extension
# (extensions/counter/) made into a new one and of the project's files around it
# (tools/mfxhost/project/: its presets, README, help page, run script, CI script,
# .gitignore; and the build's two toolchain files). The rules below run at configure time, once with the
# placeholders @NAME@ and @IDENTIFIER@ for the files mfxhost embeds (new.cpp fills them
# in), and once with a real name for the test-only Sample, so what new writes and what the
# build makes Sample from come out of the same text.
#
# The rules, in order, on each of the example's text files (Icon.png is copied as it is):
#   1. Edits: each one exact text (or, for a value that may change, a pattern) that must be
#      found exactly once, or the configure step stops naming it: every sentence that says
#      what the example is (its description, in the comments, the definition's About and
#      the version resource) becomes a neutral one, its author and URL go, and so do its
#      host-tool test (which prints the example's own description) and its help page (the
#      project's neutral help/README.md takes its place, which "Help" keeps naming:
#      Help/NAME/README.md); VERSION becomes 1; the identifier CNTR becomes IDENTIFIER
#      (the session test checks it too).
#   2. The name: "Counter" as a whole word becomes NAME. Part of a longer name or word
#      (CounterState, Counters, MyCounter) and "counter" in lower case stay as they are.
# File names follow rule 2: Counter.json becomes NAME.json. The project's files hold
# @NAME@ and @IDENTIFIER@ themselves.
include_guard(GLOBAL)

# The example's folder and the files a new extension gets from it, into dir and files
# (functions, as the tests' folder needs them too); its host-tool test and make_icon.py
# stay behind.
function(mfxhost_example_files dir files)
  get_filename_component(example ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../extensions/counter
                         ABSOLUTE)
  set(${dir} ${example} PARENT_SCOPE)
  set(${files} CMakeLists.txt Counter.json extension.h extension.cpp html5/extension.js Icon.png
               tests/session/phases.h tests/session/session_test.cpp
               tests/session/editor_phase.cpp tests/session/upgrade_phase.cpp
               tests/session/run_phase.cpp tests/both_halves.txt PARENT_SCOPE)
endfunction()

# The project's own files, as source=name pairs (name: in the new folder), into files; the
# programs among them (by name) into programs.
function(mfxhost_project_files files programs)
  set(project ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/project)
  get_filename_component(toolchains ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../cmake ABSOLUTE)
  set(${files} ${project}/README.md=README.md ${project}/CMakePresets.json=CMakePresets.json
               ${project}/help.md=help/README.md
               ${project}/run=run ${project}/ci-run=.ci/run ${project}/gitignore=.gitignore
               ${toolchains}/linux-i386.cmake=cmake/linux-i386.cmake
               ${toolchains}/mingw-i686.cmake=cmake/mingw-i686.cmake PARENT_SCOPE)
  set(${programs} run .ci/run PARENT_SCOPE)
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
                  "# Counter: an extension on the Kestrune framework.\n")
    _mfxhost_edit(${file} "\n  VERSION [0-9]+\n" "\n  VERSION 1\n" REGEX)
    _mfxhost_edit(${file} "\n  COMPANY \"[^\"]*\"" "\n  COMPANY \"Counter's authors\"" REGEX)
    _mfxhost_edit(${file} "\n  DESCRIPTION \"[^\"]*\""
                  "\n  DESCRIPTION \"Counter: an extension on the Kestrune framework\"" REGEX)
    _mfxhost_edit(${file} "\n  COPYRIGHT \"[^\"]*\""
                  "\n  COPYRIGHT \"Copyright (C) Counter's authors\"" REGEX)
    _mfxhost_edit(${file} " tests/host_tool_test.cpp" "")
  elseif(file STREQUAL "Counter.json")
    _mfxhost_edit(${file} "// Counter: the framework's example extension, a number that events change and compare."
                  "// Counter's definition: what the editor shows of it and what events call.")
    _mfxhost_edit(${file} "\"Identifier\": \"CNTR\"" "\"Identifier\": \"${identifier}\"")
    # Its help keeps its place (Help/NAME/README.md): the project's help/README.md is new.
    foreach(key Author Copyright URL)
      _mfxhost_edit(${file} "\"${key}\": \"[^\"]*\"" "\"${key}\": \"\"" REGEX)
    endforeach()
    _mfxhost_edit(${file} "\"Comment\": \"[^\"]*\""
                  "\"Comment\": \"An extension on the Kestrune framework.\"" REGEX)
  elseif(file STREQUAL "extension.h")
    _mfxhost_edit(${file} "// Counter's Extension: a number that events add to, set and compare, shown with a label.\n"
                  "// Counter's Extension: the class its definition's entries call.\n")
    _mfxhost_edit(${file} "// The framework's example: its definition" "// Its definition")
    _mfxhost_edit(${file} "docs/authors-guide.md gives" "Kestrune's docs/authors-guide.md gives")
  elseif(file STREQUAL "extension.cpp")
    # The new folder may be anywhere: the header is found beside the source.
    _mfxhost_edit(${file} "#include \"extensions/counter/extension.h\"" "#include \"extension.h\"")
  elseif(file STREQUAL "html5/extension.js")
    _mfxhost_edit(${file} "the same number, label and entries as its C++ class."
                  "the same entries as its C++ class.")
  elseif(file STREQUAL "tests/session/editor_phase.cpp")
    _mfxhost_edit(${file} "const char identifier[] = \"CNTR\";"
                  "const char identifier[] = \"${identifier}\";")
    # The definition's author, made empty above.
    _mfxhost_edit(${file} "EXPECT_EQ\\(Utf8\\(author\\), \"[^\"]*\"\\);"
                  "EXPECT_EQ(Utf8(author), \"\");" REGEX)
  endif()
  mfxhost_example_rename("${text}" "${name}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A file of the new folder: written only when its bytes change, so a reconfigure rebuilds
# nothing.
function(_mfxhost_write path text)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()

# The new extension's folder, written into dir. The configure step reruns when the example
# or a project file changes.
function(mfxhost_render_example name identifier dir)
  mfxhost_example_files(example files)
  foreach(file ${files})
    set(source ${example}/${file})
    mfxhost_example_rename("${file}" "${name}" target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    get_filename_component(folder ${dir}/${target} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    if(file MATCHES "\\.png$")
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
    _mfxhost_write(${dir}/${target} "${text}")
  endforeach()
  mfxhost_project_files(project programs)
  foreach(pair ${project})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    get_filename_component(folder ${dir}/${target} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(READ ${source} text)
    string(REPLACE "@NAME@" "${name}" text "${text}")
    string(REPLACE "@IDENTIFIER@" "${identifier}" text "${text}")
    _mfxhost_write(${dir}/${target} "${text}")
    list(FIND programs ${target} program)
    if(NOT program EQUAL -1)
      file(CHMOD ${dir}/${target} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endfunction()
