// A property list owned by the framework's tests: a group, checkboxes and an edit spin,
// the mix a small extension has. The framework's tests use it rather than an extension's
// own definition, so that editing that definition cannot break them.
#pragma once

#include "tests/support/editdata_builder.h"

namespace TestEditData {

const char kSampleProperties[] = R"json([
    {"Type": "Group", "Title": "General", "Info": "g"},
    {"Type": "Checkbox", "Title": "Require User Gesture", "DefaultState": true},
    {"Type": "Edit spin", "Title": "Operation Timeout (MS)", "DefaultState": 5000,
     "Minimum": 1, "Maximum": 2147483647},
    {"Type": "Group", "Title": "Advanced"},
    {"Type": "Checkbox", "Title": "Debug Mode", "DefaultState": false},
    {"Type": "Checkbox", "Title": "Block When Unfocused/Hidden", "DefaultState": true}
])json";

// A new object of that list (166 bytes), with its defaults.
inline Block SampleBlock() {
    Block b;
    b.titlesAndTypes = "require user gesture|10 | operation timeout (ms)|12 | debug mode|10 | "
                       "block when unfocused/hidden|10 | ";
    b.types = "10|12|10|10|";
    b.checked = {1, 5};
    b.entries = {
        {14, "", {}}, {10, "Require User Gesture", {}}, {12, "Operation Timeout (MS)", I32(5000)},
        {14, "", {}}, {10, "Debug Mode", {}},           {10, "Block When Unfocused/Hidden", {}},
    };
    return b;
}

} // namespace TestEditData
