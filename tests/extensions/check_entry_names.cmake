# The entry header's names: from each title by the documented rule, or the entry's "Name";
# two entries of a kind with one name, and titles that give no C++ name, stop the build with
# a message naming the entries.
#   -DSOURCE_DIR=<root> -DWORK=<folder>
file(MAKE_DIRECTORY ${WORK})

function(generate entries out_code out_text)
  file(WRITE ${WORK}/Names.json "{ \"Identifier\": \"NAME\", \"UK English\": { ${entries} } }")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DDEFINITION=${WORK}/Names.json -DOUT=${WORK}/Names.h -DNAME=Names
            -P ${SOURCE_DIR}/cmake/entry_header.cmake
    RESULT_VARIABLE code ERROR_VARIABLE err)
  set(${out_code} "${code}" PARENT_SCOPE)
  set(${out_text} "${err}" PARENT_SCOPE)
endfunction()

# Names made from titles, and one chosen.
generate([=["Actions": [
    {"Title": "Write Text %0"}, {"Title": "%o : Is API Supported?"},
    {"Title": "Enable Capture (Element ID: %0)"}, {"Title": "Arm Next Click -> Read"},
    {"Title": "Warm-Up read_permission"}, {"Title": "Anything", "Name": "Chosen_1"}],
  "Expressions": [{"Title": "LabelledValue$(", "Returns": "Text"}, {"Title": "TAG_ErrOK("}]]=]
  code text)
if(code)
  message(FATAL_ERROR "a definition with good names was refused:\n${text}")
endif()
file(READ ${WORK}/Names.h header)
foreach(expected "WriteText = 0" "IsAPISupported = 1" "EnablePaste" "ArmNextClickRead = 3"
                 "WarmUpRead_permission = 4" "Chosen_1 = 5" "LabelledValue = 0" "TAG_ErrOK = 1")
  if(expected STREQUAL "EnablePaste")
    set(expected "EnableCapture = 2")
  endif()
  string(FIND "${header}" "    ${expected}," at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the header has no constant \"${expected}\":\n${header}")
  endif()
endforeach()

# Refusals: the definition and what the message must say.
set(refused_1 [=["Actions": [{"Title": "Set %0"}, {"Title": "Get"}, {"Title": "Set (again) %0"}]]=])
set(message_1 "Names.json: action 0 and action 2 both have the name Set: give one of them a \"Name\" of its own")
set(refused_2 [=["Conditions": [{"Title": "%o : 3D view?"}]]=])
set(message_2 "Names.json: condition 0: the name \"3DView\" from its \"Title\" \"%o : 3D view\\?\" is not a C\\+\\+ name")
set(refused_3 [=["Expressions": [{"Title": "(", "Returns": "Integer"}]]=])
set(message_3 "Names.json: expression 0 \\(\"\\(\"\\) gives no name: give it a \"Name\"")
set(refused_4 [=["Actions": [{"Title": "A", "Name": "two words"}]]=])
set(message_4 "Names.json: action 0: the name \"two words\" from its \"Name\" is not a C\\+\\+ name")
set(refused_5 [=["Actions": [{"Title": "A", "NumAutoProps": 2, "Parameters": [["Integer", "a"]]}]]=])
set(message_5 "Names.json: action 0 \\(A\\): its \"NumAutoProps\" 2 is outside 0 to 1")
string(REPEAT "[\"Integer\", \"a\"]," 17 seventeen)
set(refused_6 "\"Actions\": [{\"Title\": \"Many\", \"Parameters\": [${seventeen}]}]")
set(message_6 "Names.json: action 0 \\(Many\\) has 17 parameters; an entry has at most 16")
foreach(i 1 2 3 4 5 6)
  generate("${refused_${i}}" code text)
  if(NOT code)
    message(FATAL_ERROR "refusal ${i} was not refused")
  endif()
  string(REPLACE "\n" " " flat "${text}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  if(NOT flat MATCHES "${message_${i}}")
    message(FATAL_ERROR "refusal ${i}: no message matching ${message_${i}}:\n${text}")
  endif()
endforeach()
message("names and refusals as documented")
