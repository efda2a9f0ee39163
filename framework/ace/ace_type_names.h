// The names a definition may give parameters and expression results, with the host
// codes they stand for. Defined in the header so that the tools that check definitions
// name the same types without linking the framework.
#pragma once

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
    {"Text", 45, false},
    {"String", 45, false},
    {"Filename", 40, false},
    {"File", 40, false},
    {"Float", 22, true},
    {"Integer", 22, false},
    {"Unsigned Integer", 22, false},
    {"Object", 1, false},
    {"Time", 2, false},
    {"Position", 8, false},
    {"Create", 9, false},
    {"SysCreate", 20, false},
    {"Animation", 10, false},
    {"Nop", 11, false},
    {"Player", 12, false},
    {"Every", 13, false},
    {"Key", 14, false},
    {"Speed", 15, false},
    {"JoyDirection", 17, false},
    {"Shoot", 18, false},
    {"Zone", 19, false},
    {"Comparison", 23, false},
    {"StringComparison", 46, false},
    {"Colour", 24, false},
    {"Color", 24, false},
    {"Frame", 26, false},
    {"SampleLoop", 27, false},
    {"MusicLoop", 28, false},
    {"NewDirection", 29, false},
    {"TextNumber", 30, false},
    {"Click", 31, false},
    {"Program", 33, false},
};
// "Custom" and a decimal number N: the host code 1000 + N.
inline constexpr char kCustomParamPrefix[] = "Custom";

// Parameters of expressions.
inline constexpr ACETypeName kExpParamTypes[] = {
    {"Text", 3, false},    {"String", 3, false},           {"Float", 1, true},
    {"Integer", 1, false}, {"Unsigned Integer", 1, false},
};

// What an expression returns.
inline constexpr ACETypeName kExpReturnTypes[] = {
    {"Integer", 0, false}, {"Short", 0, false},  {"Unsigned Integer", 0, false},
    {"Text", 1, false},    {"String", 1, false}, {"Float", 2, false},
};

} // namespace Kestrune
