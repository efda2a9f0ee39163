# The entry header's names: from each title by the documented rule, or the entry's "Name";
# two entries of a kind with one name, and titles that give no C++ name, stop the build with
# a message naming the entries. The entries are those of the block the module uses when no
# setting picks one, in the file's order of the root's members.
#   -DSOURCE_DIR=<root> -DWORK=<folder>
file(MAKE_DIRECTORY ${WORK})

function(generate_from definition out_code out_text)
  file(WRITE ${WORK}/Names.json "${definition}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DDEFINITION=${WORK}/Names.json -DOUT=${WORK}/Names.h -DNAME=Names
            -P ${SOURCE_DIR}/cmake/entry_header.cmake
    RESULT_VARIABLE code ERROR_VARIABLE err)
  set(${out_code} "${code}" PARENT_SCOPE)
  set(${out_text} "${err}" PARENT_SCOPE)
endfunction()

function(generate entries out_code out_text)
  generate_from("{ \"Identifier\": \"NAME\", \"UK English\": { ${entries} } }" code text)
  set(${out_code} "${code}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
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
# The block: what the header holds of each case, and what it must not hold (the entries of
# a block the module does not use). A block is found in the file's order, not the order of
# the keys' names, and of two equal keys each is a block of its own.
set(choice_1 [=[{
  "$schema": "definition.schema.json", "Identifier": "NAME",
  "Draft": {"Actions": [{"Title": "Draft only %0", "Parameters": [["Integer", "n"]]}]},
  "Zulu": {"About": {"Name": "Names"},
           "Actions": [{"Title": "Set text %0", "Parameters": [["Text", "t"]]}],
           "Expressions": [{"Title": "Ratio(", "Returns": "Float"}]},
  "Alpha": {"About": {"Name": "Names"}, "Actions": [{"Title": "Alpha"}, {"Title": "Beta"}]}
}]=])
set(present_1 [=[SetText = 0,]=] [=[FactsOf(LinkKind::Action, {"Text"}, "", -1)]=]
              [=[// 1 actions.]=] [=[Ratio = 0,]=] [=[float (*)()]=])
set(absent_1 DraftOnly Alpha Beta)
set(choice_2 [=[{
  "Identifier": "NAME",
  "Alpha": {"About": {"Author": "no name"}, "Actions": [{"Title": "First"}]},
  "Omega": {"Actions": [{"Title": "Last %0", "Parameters": [["Float", "f"]]}]}
}]=])
set(present_2 [=[Last = 0,]=] [=[using Signature = void (*)(float)]=])
set(absent_2 First)
set(choice_3 [=[{
  "Identifier": "NAME",
  "UK English": {"About": {"Name": "Names"}, "Actions": [{"Title": "Earlier"}]},
  "UK English": {"About": {"Name": "Names"}, "Actions": [{"Title": "Later"}]}
}]=])
set(present_3 [=[Earlier = 0,]=])
set(absent_3 Later)
set(choice_4 [=[{
  "Identifier": "NAME",
  "UK English": {"Actions": [{"Title": "Unnamed"}]},
  "UK English": {"About": {"Name": "Names"}, "Actions": [{"Title": "Named"}]}
}]=])
set(present_4 [=[Named = 0,]=])
set(absent_4 Unnamed)
foreach(i 1 2 3 4)
  generate_from("${choice_${i}}" code text)
  if(code)
    message(FATAL_ERROR "block case ${i} was refused:\n${text}")
  endif()
  file(READ ${WORK}/Names.h header)
  foreach(expected IN LISTS present_${i})
    string(FIND "${header}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "block case ${i}: the header has no \"${expected}\":\n${header}")
    endif()
  endforeach()
  foreach(unexpected IN LISTS absent_${i})
    string(FIND "${header}" "${unexpected}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "block case ${i}: the header has \"${unexpected}\":\n${header}")
    endif()
  endforeach()
endforeach()

# No block names itself and the last member, which the module then reads, is no block: the
# module would have no entries.
generate_from([=[{"UK English": {"Actions": [{"Title": "A"}]}, "Identifier": "NAME"}]=] code text)
string(REPLACE "\n" " " flat "${text}")
string(REGEX REPLACE " +" " " flat "${flat}")
if(NOT code OR NOT flat MATCHES "Names.json: no language block: no object of the root has an \"About\" with a \"Name\", and the member the module then reads, the last one \\(\"Identifier\"\\), is not an object")
  message(FATAL_ERROR "a definition whose last member is not a block was not refused as such:\n${text}")
endif()
message("names, blocks and refusals as documented")
