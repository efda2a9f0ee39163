# Writes an extension's entry header from its definition: for each action, condition and
# expression a named constant (enum class Action, Condition, Expression), its facts (the
# type names of its parameters, what it returns, "NumAutoProps") and the C++ signature its
# member function must have, with a check that names the entry when it does not fit.
#
#   cmake -DDEFINITION=<file.json> -DOUT=<header> -DNAME=<Name> -P entry_header.cmake
#
# Names: an entry's "Name" when it has one (a C++ identifier); otherwise its "Title" with
# the parameter marks (%0, %1, %o) and everything from the first "(" on dropped, each run of
# ASCII letters, digits and underscores starting with a capital, the runs joined:
# "Write Text %0" -> WriteText, "%o : Is API Supported?" -> IsAPISupported,
# "LabelledValue$(" -> LabelledValue. Two entries of one kind with the same name, or a name
# that is empty or starts with a digit, stop the build with a message naming the entries.
# The facts come from the block the module uses when no "Languages" setting picks one (as
# a built application does): the first object member of the root, in the file's order,
# whose "About" has a text "Name"; without one, the root's last member.
cmake_minimum_required(VERSION 3.20)

foreach(required DEFINITION OUT NAME)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "entry_header.cmake: -D${required}= is required")
  endif()
endforeach()
get_filename_component(file_name "${DEFINITION}" NAME)

function(fail text)
  message(FATAL_ERROR "${file_name}: ${text}")
endfunction()

# The definition without its // and /* */ comments (texts kept as they are).
function(strip_comments text out)
  set(result "")
  while(NOT text STREQUAL "")
    if(text MATCHES "^([^\"/]+)")
      # Outside texts and comments: drop a comma that only a bracket follows.
      set(chunk "${CMAKE_MATCH_1}")
      string(LENGTH "${chunk}" length)
      string(REGEX REPLACE ",([ \t\r\n]*[]}])" "\\1" chunk "${chunk}")
      if(chunk MATCHES "^[ \t\r\n]*[]}]" AND result MATCHES ",[ \t\r\n]*$")
        string(REGEX REPLACE ",([ \t\r\n]*)$" "\\1" result "${result}")
      endif()
      string(APPEND result "${chunk}")
      string(SUBSTRING "${text}" ${length} -1 text)
      continue()
    elseif(text MATCHES "^(\"([^\"\\\\]|\\\\.)*\")")
      string(APPEND result "${CMAKE_MATCH_1}")
    elseif(text MATCHES "^(//[^\n]*)")
      string(APPEND result " ")
    elseif(text MATCHES "^(/\\*([^*]|\\*+[^*/])*\\*+/)")
      string(APPEND result " ")
    else()
      string(SUBSTRING "${text}" 0 1 CMAKE_MATCH_1)
      string(APPEND result "${CMAKE_MATCH_1}")
    endif()
    string(LENGTH "${CMAKE_MATCH_1}" length)
    string(SUBSTRING "${text}" ${length} -1 text)
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The root object's members in the text's order, each one kept (string(JSON) orders keys
# by name and keeps only the last of two equal ones; the module's reader does neither):
# member_count, and for member i member_key_${i} (as written, quotes and all) and the
# offset and length of its value in text, member_start_${i} and member_length_${i}.
# text is JSON without comments that string(JSON) has read as an object.
function(root_members text)
  set(rest "${text}")
  set(position 0)
  set(depth 0)
  set(member_count 0)
  set(open_member -1)
  while(NOT rest STREQUAL "")
    if(rest MATCHES "^([^][\"{},:]+)")
      set(token "${CMAKE_MATCH_1}")
    elseif(rest MATCHES "^(\"([^\"\\\\]|\\\\.)*\")")
      set(token "${CMAKE_MATCH_1}")
      if(depth EQUAL 1 AND open_member EQUAL -1)
        set(open_member ${member_count})
        set(member_key_${member_count} "${token}")
        math(EXPR member_count "${member_count} + 1")
      endif()
    else()
      string(SUBSTRING "${rest}" 0 1 token)
      if(token STREQUAL "{" OR token STREQUAL "[")
        math(EXPR depth "${depth} + 1")
      elseif(token STREQUAL "}" OR token STREQUAL "]")
        math(EXPR depth "${depth} - 1")
      endif()
      if(depth EQUAL 1 AND token STREQUAL ":")
        math(EXPR member_start_${open_member} "${position} + 1")
      elseif((depth EQUAL 1 AND token STREQUAL ",") OR depth EQUAL 0)
        if(open_member GREATER_EQUAL 0)
          math(EXPR length "${position} - ${member_start_${open_member}}")
          string(SUBSTRING "${text}" ${member_start_${open_member}} ${length} value)
          # The value's own text, without the blanks around it.
          set(before "")
          if(value MATCHES "^([ \t\r\n]+)")
            set(before "${CMAKE_MATCH_1}")
          endif()
          string(STRIP "${value}" stripped)
          string(LENGTH "${before}" skip)
          string(LENGTH "${stripped}" length)
          math(EXPR member_start_${open_member} "${member_start_${open_member}} + ${skip}")
          set(member_length_${open_member} ${length})
          set(open_member -1)
        endif()
        if(depth EQUAL 0)
          break()
        endif()
      endif()
    endif()
    string(LENGTH "${token}" length)
    math(EXPR position "${position} + ${length}")
    string(SUBSTRING "${rest}" ${length} -1 rest)
  endwhile()
  set(member_count ${member_count} PARENT_SCOPE)
  if(member_count GREATER 0)
    math(EXPR last "${member_count} - 1")
    foreach(i RANGE ${last})
      foreach(field key start length)
        set(member_${field}_${i} "${member_${field}_${i}}" PARENT_SCOPE)
      endforeach()
    endforeach()
  endif()
endfunction()

# A text as a C++ string literal's contents.
function(literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(name_from_title title out)
  string(REGEX REPLACE "%[0-9A-Za-z]" " " title "${title}")
  string(FIND "${title}" "(" open)
  if(open GREATER_EQUAL 0)
    string(SUBSTRING "${title}" 0 ${open} title)
  endif()
  string(REGEX MATCHALL "[A-Za-z0-9_]+" words "${title}")
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND name "${first}${rest}")
  endforeach()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The C++ type a parameter or result of a type name is passed as.
function(cpp_type kind type_name out)
  string(TOLOWER "${type_name}" lower)
  if(kind STREQUAL "Expression")
    set(texts "text;string")
  else()
    set(texts "text;string;filename;file;stringcomparison")
  endif()
  if(lower IN_LIST texts)
    set(${out} "const char16_t*" PARENT_SCOPE)
  elseif(lower STREQUAL "float")
    set(${out} "float" PARENT_SCOPE)
  else()
    set(${out} "int32_t" PARENT_SCOPE)
  endif()
endfunction()

file(READ "${DEFINITION}" raw)
string(ASCII 239 187 191 bom)
string(FIND "${raw}" "${bom}" at)
if(at EQUAL 0)
  string(SUBSTRING "${raw}" 3 -1 raw)
endif()
strip_comments("${raw}" json)
string(JSON root ERROR_VARIABLE error TYPE "${json}")
if(error)
  fail("not a JSON object: ${error}")
elseif(NOT root STREQUAL "OBJECT")
  fail("not a JSON object: its root is of type ${root}")
endif()
root_members("${json}")
if(member_count EQUAL 0)
  fail("no language block: the root has no members")
endif()
set(block "")
math(EXPR last "${member_count} - 1")
foreach(i RANGE ${last})
  string(SUBSTRING "${json}" ${member_start_${i}} ${member_length_${i}} value)
  if(value MATCHES "^{")
    string(JSON type ERROR_VARIABLE none TYPE "${value}" "About" "Name")
    if(NOT none AND type STREQUAL "STRING")
      set(block "${value}")
      break()
    endif()
  endif()
endforeach()
if(block STREQUAL "")
  # No block names itself: the module reads the last member, whatever it holds.
  string(SUBSTRING "${json}" ${member_start_${last}} ${member_length_${last}} block)
  if(NOT block MATCHES "^{")
    fail("no language block: no object of the root has an \"About\" with a \"Name\", and the member the module then reads, the last one (${member_key_${last}}), is not an object")
  endif()
endif()

set(enums "")
set(facts "")
foreach(kind Action Condition Expression)
  string(TOLOWER ${kind} lower)
  set(array "${kind}s")
  set(count 0)
  string(JSON type ERROR_VARIABLE missing TYPE "${block}" "${array}")
  if(NOT missing AND type STREQUAL "ARRAY")
    string(JSON count LENGTH "${block}" "${array}")
  endif()
  set(constants "")
  set(names "")
  set(owners "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(id RANGE ${last})
      string(JSON title ERROR_VARIABLE error GET "${block}" "${array}" ${id} "Title")
      if(error)
        set(title "")
      endif()
      string(JSON chosen ERROR_VARIABLE unnamed GET "${block}" "${array}" ${id} "Name")
      if(unnamed)
        name_from_title("${title}" name)
        set(source "its \"Title\" \"${title}\"")
      else()
        set(name "${chosen}")
        set(source "its \"Name\"")
      endif()
      if(name STREQUAL "")
        fail("${lower} ${id} (\"${title}\") gives no name: give it a \"Name\"")
      endif()
      if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        fail("${lower} ${id}: the name \"${name}\" from ${source} is not a C++ name (letters, digits and _, not starting with a digit): give it a \"Name\"")
      endif()
      list(FIND names "${name}" earlier)
      if(earlier GREATER_EQUAL 0)
        list(GET owners ${earlier} other)
        fail("${lower} ${other} and ${lower} ${id} both have the name ${name}: give one of them a \"Name\" of its own")
      endif()
      list(APPEND names "${name}")
      list(APPEND owners "${id}")

      # Parameters, result and "NumAutoProps".
      set(parameter_count 0)
      string(JSON type ERROR_VARIABLE none TYPE "${block}" "${array}" ${id} "Parameters")
      if(NOT none AND type STREQUAL "ARRAY")
        string(JSON parameter_count LENGTH "${block}" "${array}" ${id} "Parameters")
      endif()
      if(parameter_count GREATER 16)
        fail("${lower} ${id} (${name}) has ${parameter_count} parameters; an entry has at most 16")
      endif()
      set(type_names "")
      set(cpp_parameters "")
      if(parameter_count GREATER 0)
        math(EXPR last_parameter "${parameter_count} - 1")
        foreach(p RANGE ${last_parameter})
          string(JSON type_name ERROR_VARIABLE error GET "${block}" "${array}" ${id} "Parameters" ${p} 0)
          if(error)
            set(type_name "")
          endif()
          literal("${type_name}" quoted)
          list(APPEND type_names "\"${quoted}\"")
          cpp_type(${kind} "${type_name}" cpp)
          list(APPEND cpp_parameters "${cpp}")
        endforeach()
      endif()
      set(auto_props -1)
      string(JSON auto ERROR_VARIABLE none GET "${block}" "${array}" ${id} "NumAutoProps")
      if(NOT none AND auto MATCHES "^-?[0-9]+$")
        if(auto LESS 0 OR auto GREATER parameter_count OR auto GREATER 16)
          fail("${lower} ${id} (${name}): its \"NumAutoProps\" ${auto} is outside 0 to ${parameter_count}, the number of its parameters")
        endif()
        set(auto_props ${auto})
        if(auto EQUAL 0)
          set(cpp_parameters "")
        else()
          list(SUBLIST cpp_parameters 0 ${auto} cpp_parameters)
        endif()
      endif()
      set(returns "")
      if(kind STREQUAL "Action")
        set(cpp_result "void")
      elseif(kind STREQUAL "Condition")
        set(cpp_result "bool")
      else()
        string(JSON returns ERROR_VARIABLE error GET "${block}" "${array}" ${id} "Returns")
        if(error)
          set(returns "")
        endif()
        cpp_type(Expression "${returns}" cpp_result)
      endif()
      list(JOIN type_names ", " type_list)
      list(JOIN cpp_parameters ", " cpp_list)
      literal("${returns}" returns_quoted)
      literal("${title}" title_quoted)
      set(signature "${cpp_result} ${name}(${cpp_list})")
      string(APPEND constants "    ${name} = ${id}, // ${title}\n")
      string(APPEND facts "
template <> struct EntryOf<::${kind}::${name}> {
    static constexpr EntryFacts facts =
        FactsOf(LinkKind::${kind}, {${type_list}}, \"${returns_quoted}\", ${auto_props});
    using Signature = ${cpp_result} (*)(${cpp_list});
    static_assert(SpelledAsFacts<LinkKind::${kind}>(Signature(), facts),
                  \"the generated signature of ${lower} ${name} matches its entry\");
    template <typename Function> static constexpr bool Check() {
        static_assert(FitsFacts<LinkKind::${kind}, Function>(facts),
                      \"${file_name}: ${lower} ${name} (ID ${id}, \\\"${title_quoted}\\\") needs a \"
                      \"member function ${signature}\");
        return true;
    }
};
")
    endforeach()
  endif()
  string(APPEND enums "
// ${count} ${lower}s.
enum class ${kind} : int32_t {
${constants}};
")
  string(APPEND facts "
template <> struct KindOfEntries<::${kind}> {
    static constexpr LinkKind kind = LinkKind::${kind};
    static constexpr bool generated = true;
    static constexpr int32_t count = ${count};
};
// An ID the definition lacks.
template <::${kind} Id> struct EntryOf<Id, ::${kind}> {
    static constexpr EntryFacts facts{};
    template <typename Function> static constexpr bool Check() {
        static_assert(Links::AlwaysFalse<Function>::value,
                      \"${file_name} has no such ${lower}: its ${lower}s are the ${count} \"
                      \"constants of ${kind}\");
        return false;
    }
};
")
endforeach()

set(text "// Generated by the build from ${file_name}, the definition of ${NAME}: a constant for
// each of its actions, conditions and expressions, and the signature each one's function
// has. Edit the definition, not this file.
#pragma once

#include \"framework/runtime/link.h\"

#include <cstdint>
${enums}
namespace Tarn {
${facts}
} // namespace Tarn
")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
