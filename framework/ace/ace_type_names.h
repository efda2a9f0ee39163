// The names a definition may give parameters and expression results, with the host
// codes they stand for. Defined in the header so that the tools that check definitions
// name the same types without linking the framework.
#pragma once

#include "host/entry_records.h"

#include <cstddef>
#include <cstdint>

namespace Kestrune {

struct ACETypeName {
    const char* name;
    uint16_t code;
    bool isFloat;
};

// Parameters of actions and conditions, tried in this order, each against the whole
// name (ASCII case ignored). A name beginning with kCustomParamPrefix is tried after
// them all.
inline constexpr ACETypeName kParamTypes[] = {
    {"Text", Host::ParamCode::Text, false},
    {"String", Host::ParamCode::Text, false},
    {"Filename", Host::ParamCode::Filename, false},
    {"File", Host::ParamCode::Filename, false},
    {"Float", Host::ParamCode::Number, true},
    {"Integer", Host::ParamCode::Number, false},
    {"Unsigned Integer", Host::ParamCode::Number, false},
    {"Object", Host::ParamCode::Object, false},
    {"Time", Host::ParamCode::Time, false},
    {"Position", Host::ParamCode::Position, false},
    {"Create", Host::ParamCode::Create, false},
    {"SysCreate", Host::ParamCode::SysCreate, false},
    {"Animation", Host::ParamCode::Animation, false},
    {"Nop", Host::ParamCode::Nop, false},
    {"Player", Host::ParamCode::Player, false},
    {"Every", Host::ParamCode::Every, false},
    {"Key", Host::ParamCode::Key, false},
    {"Speed", Host::ParamCode::Speed, false},
    {"JoyDirection", Host::ParamCode::JoyDirection, false},
    {"Shoot", Host::ParamCode::Shoot, false},
    {"Zone", Host::ParamCode::Zone, false},
    {"Comparison", Host::ParamCode::Comparison, false},
    {"StringComparison", Host::ParamCode::StringComparison, false},
    {"Colour", Host::ParamCode::Colour, false},
    {"Color", Host::ParamCode::Colour, false},
    {"Frame", Host::ParamCode::Frame, false},
    {"SampleLoop", Host::ParamCode::SampleLoop, false},
    {"MusicLoop", Host::ParamCode::MusicLoop, false},
    {"NewDirection", Host::ParamCode::NewDirection, false},
    {"TextNumber", Host::ParamCode::TextNumber, false},
    {"Click", Host::ParamCode::Click, false},
    {"Program", Host::ParamCode::Program, false},
};
// "Custom" and a decimal number N: the host code Host::ParamCode::CustomBase + N.
inline constexpr char kCustomParamPrefix[] = "Custom";

// Parameters of expressions.
inline constexpr ACETypeName kExpParamTypes[] = {
    {"Text", Host::ExpParamCode::Text, false},
    {"String", Host::ExpParamCode::Text, false},
    {"Float", Host::ExpParamCode::Number, true},
    {"Integer", Host::ExpParamCode::Number, false},
    {"Unsigned Integer", Host::ExpParamCode::Number, false},
};

// What an expression returns.
inline constexpr ACETypeName kExpReturnTypes[] = {
    {"Integer", Host::ReturnCode::Integer, false},
    {"Short", Host::ReturnCode::Integer, false},
    {"Unsigned Integer", Host::ReturnCode::Integer, false},
    {"Text", Host::ReturnCode::Text, false},
    {"String", Host::ReturnCode::Text, false},
    {"Float", Host::ReturnCode::Float, false},
};

// The same lookups the records are built with, usable when compiling (the generated
// header of an extension works out its entries' codes from their type names with them).
constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
constexpr bool SameNameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    return *a == *b;
}
constexpr bool PrefixNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (!*text || LowerAscii(*text) != LowerAscii(*prefix)) return false;
    return true;
}
// The number after "Custom", read as strtol would on ILP32 (leading white space and a sign,
// saturating at 32 bits, no digit gives 0).
constexpr int32_t CustomNumber(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT64_C(2147483648)) value = INT64_C(2147483648);
    }
    if (negative) return static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}
// The index of name in table, or -1 (an index rather than a pointer: GCC's undefined-
// behaviour checks refuse a pointer's comparison with null when compiling).
template <size_t N> constexpr int TypeNameIndex(const ACETypeName (&table)[N], const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (SameNameNoCase(name, table[i].name)) return static_cast<int>(i);
    return -1;
}
// The code of an action's or condition's parameter type; known is false for a name that is
// neither listed nor custom (the record gets 0 then, after a box).
constexpr uint16_t ParamCodeOfName(const char* name, bool& isFloat, bool& known) {
    isFloat = false;
    known = true;
    const int index = TypeNameIndex(kParamTypes, name);
    if (index >= 0) {
        isFloat = kParamTypes[index].isFloat;
        return kParamTypes[index].code;
    }
    if (PrefixNoCase(name, kCustomParamPrefix))
        return static_cast<uint16_t>(
            Host::ParamCode::CustomBase +
            static_cast<int64_t>(CustomNumber(name + sizeof kCustomParamPrefix - 1)));
    known = false;
    return 0;
}
constexpr uint16_t ExpParamCodeOfName(const char* name, bool& isFloat, bool& known) {
    const int index = TypeNameIndex(kExpParamTypes, name);
    known = index >= 0;
    isFloat = known && kExpParamTypes[index].isFloat;
    return known ? kExpParamTypes[index].code : 0;
}
constexpr uint16_t ReturnCodeOfName(const char* name, bool& known) {
    const int index = TypeNameIndex(kExpReturnTypes, name);
    known = index >= 0;
    return known ? kExpReturnTypes[index].code : 0;
}

} // namespace Kestrune
