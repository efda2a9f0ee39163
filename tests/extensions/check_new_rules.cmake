# The rules that make the example extension a new one (tools/mfxhost/new_extension.cmake):
# the name changes only as a whole word; the folder the build made Sample from keeps
# nothing of the example's own (its description, author, host-tool test, identifier,
# include path) and keeps what a new extension and its project need; an edit that no
# longer finds its text once stops the render.
#   -DRULES=new_extension.cmake -DSAMPLE=the rendered Sample folder
# (run with -DFILE=... -DFROM=... -DTO=... it renders one of the example's files, with
# FROM changed to TO first, onto standard output: the cases below need a process each)
include(${RULES})

if(DEFINED FILE)
  mfxhost_example_files(example files)
  file(READ ${example}/${FILE} text)
  string(REPLACE "${FROM}" "${TO}" text "${text}")
  mfxhost_example_text(${FILE} "${text}" Sample SMPL text)
  message(STATUS "${text}")
  return()
endif()

set(failures "")
macro(fail message)
  string(APPEND failures "${message}\n")
endmacro()

# --- The name as a whole word ------------------------------------------------------------
function(expect_rename in expected)
  mfxhost_example_rename("${in}" Sample out)
  if(NOT out STREQUAL expected)
    set(failures "${failures}rename \"${in}\": \"${out}\", not \"${expected}\"\n" PARENT_SCOPE)
  endif()
endfunction()
expect_rename("Counter" "Sample")
expect_rename("Counter.json" "Sample.json")
expect_rename("// Counter's Extension: see (Counter.json)" "// Sample's Extension: see (Sample.json)")
expect_rename("kestrune_add_extension(Counter\n  VERSION 1" "kestrune_add_extension(Sample\n  VERSION 1")
expect_rename("\"Title\": \"Counter\"," "\"Title\": \"Sample\",")
expect_rename("Counter Counter,Counter\nCounter" "Sample Sample,Sample\nSample")
expect_rename("a;Counter;b" "a;Sample;b")
# Part of another word or name, or another case: left alone.
expect_rename("CounterState Counters MyCounter Counter_2 Counter2 _Counter" "CounterState Counters MyCounter Counter_2 Counter2 _Counter")
expect_rename("a new counter starts; COUNTER_SESSION" "a new counter starts; COUNTER_SESSION")

# --- What the build made Sample from -----------------------------------------------------
mfxhost_example_files(example files)
file(GLOB_RECURSE written RELATIVE ${SAMPLE} ${SAMPLE}/*)
list(SORT written)
set(expected .ci/run .gitignore CMakeLists.txt CMakePresets.json Icon.png README.md Sample.json
             cmake/linux-i386.cmake cmake/mingw-i686.cmake extension.cpp extension.h
             help/README.md html5/extension.js run tests/both_halves.txt
             tests/session/editor_phase.cpp tests/session/phases.h tests/session/run_phase.cpp
             tests/session/session_test.cpp tests/session/upgrade_phase.cpp)
if(NOT written STREQUAL expected)
  fail("Sample has [${written}], not [${expected}]")
endif()
file(SHA256 ${example}/Icon.png a)
file(SHA256 ${SAMPLE}/Icon.png b)
if(NOT a STREQUAL b)
  fail("Icon.png is not the example's")
endif()
# Kept, per file: what makes it build, read its properties by title and show the debugger.
set(kept_CMakeLists.txt "project(Sample CXX C)\n" "find_package(Kestrune 1 CONFIG REQUIRED)\n"
                        "kestrune_add_extension(Sample\n  VERSION 1\n  DEFINITION Sample.json\n"
                        "  SOURCES extension.cpp\n  HTML5 html5/extension.js\n" "  COPYRIGHT \"Copyright (C) Sample's authors\"\n"
                        "  BOTH_HALVES tests/both_halves.txt \"Start Value\" 41\n"
                        "  UNIT_TESTS \${SESSION_TESTS}\n  WINE_TESTS \${SESSION_TESTS})\n")
set(kept_Sample.json "\"Identifier\": \"SMPL\"" "\"Name\": \"Sample\"" "\"Author\": \"\""
                     "\"Help\": \"Help/Sample/README.md\""
                     "The value each new counter starts with." "\"Title\": \"Start Value\"")
set(kept_extension.h "// Sample's Extension: " "class Extension : public Tarn::ExtensionBase")
set(kept_extension.cpp "#include \"extension.h\"\n" "saved.Integer(\"Start Value\")"
                       "Debugger.AddIntegerItem(")
set(kept_html5/extension.js "class Sample {" "object.linkAction(Action.AddToValue, this.addToValue);"
                            "saved.integer(\"Start Value\")")
set(kept_tests/session/editor_phase.cpp "const char identifier[] = \"SMPL\";"
                                        "EXPECT_EQ(Utf8(author), \"\");"
                                        "GetHelpFileName()), \"Help/Sample/README.md\");")
set(kept_help/README.md "# Sample\n" "Help/Sample/README.md")
set(kept_tests/both_halves.txt "mfxhost-Sample" "Sample.js" "\nexpression 0\n")
set(kept_tests/session/session_test.cpp "#include \"phases.h\"" "TEST(Sample, ")
set(kept_README.md "# Sample\n" "./run demo" "./run test" "`Sample.json`" "windows-release")
set(kept_CMakePresets.json "\"name\": \"linux\"" "\"name\": \"windows\""
                           "\"name\": \"windows-release\"")
set(kept_run "exec build/linux/bin/mfxhost-Sample" "ctest --preset windows")
set(kept_.ci/run "run\" test")
set(kept_.gitignore "/build/")
list(REMOVE_ITEM written Icon.png)
foreach(file ${written})
  file(READ ${SAMPLE}/${file} text)
  foreach(kept ${kept_${file}})
    string(FIND "${text}" "${kept}" at)
    if(at EQUAL -1)
      fail("${file} lacks \"${kept}\"")
    endif()
  endforeach()
  # The example's description ("a number that events change and compare") and every
  # mention of it as the example.
  foreach(gone "Kestrune developers" "example.org" "Help/Counter" "CNTR" "host_tool_test" "COUNTER"
               "extensions/counter" "a number that events" "number, label" "example" "@NAME@"
               "@IDENTIFIER@")
    string(FIND "${text}" "${gone}" at)
    if(NOT at EQUAL -1)
      fail("${file} still has \"${gone}\"")
    endif()
  endforeach()
  if(text MATCHES "(^|[^A-Za-z0-9_])Counter([^A-Za-z0-9_]|$)")
    fail("${file} still has the name Counter")
  endif()
endforeach()

# --- The example changed: the rules follow, or stop naming what they miss ----------------
function(expect_render file from to code_expected pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -DRULES=${RULES} -DFILE=${file} "-DFROM=${from}"
                          "-DTO=${to}" -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps its messages: compared with the line breaks as spaces.
  string(REGEX REPLACE "[ \n]+" " " flat "${out}${err}")
  if(NOT code EQUAL code_expected OR NOT flat MATCHES "${pattern}")
    string(CONCAT failures "${failures}" "${file}, ${from} -> ${to}: exit ${code}, not "
                           "${code_expected}, or no \"${pattern}\" in\n${out}${err}\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()
expect_render(CMakeLists.txt "VERSION 1" "VERSION 7" 0 "\\(Sample VERSION 1 DEFINITION")
expect_render(CMakeLists.txt "tests/session/run_phase.cpp" "tests/session/run.cpp" 0
              "UNIT_TESTS \\$\\{SESSION_TESTS\\} WINE_TESTS")
expect_render(CMakeLists.txt " tests/host_tool_test.cpp" " tests/tool_test.cpp" 1
              "CMakeLists.txt has \" tests/host_tool_test.cpp\" 0 times")
expect_render(extension.cpp "#include \"extensions/counter/extension.h\"" "#include \"counter.h\"" 1
              "extension.cpp has \"#include \"extensions/counter/extension.h\"\" 0 times")
expect_render(extension.cpp "#include \"extensions/counter/extension.h\""
              "#include \"extensions/counter/extension.h\" #include \"extensions/counter/extension.h\"" 1
              "extension.cpp has [^ ]* [^ ]* more than 1 times")
expect_render(Counter.json "\"Author\": " "\"Authors\": " 1 "Counter.json has \"\"Author\": ")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
