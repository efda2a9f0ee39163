// A small definition the Wine tests place beside the module: known menus, one entry of
// each kind, and an identifier that tells which file was read.
#pragma once

#include <string>

namespace WineTest {

inline std::string FixtureDefinition(const std::string& identifier) {
    return R"({
    // Read from a file beside the module, not from its resources.
    "Identifier": ")" +
           identifier + R"(",
    "Dependencies": "",
    "Test Language": {
        "About": {"Name": "Wine fixture", "Author": "Tests", "Copyright": "None",
                  "Comment": "A definition beside the module", "URL": "", "Help": ""},
        "ActionMenu": [
            "---",
            ["Group", [0, "First"], "Separator", [1, "Second", true]],
            [1, "Again"],
            "not an entry",
            "SEPARATOR"
        ],
        "ConditionMenu": [[0, "On thing"]],
        "ExpressionMenu": [["Empty"]],
        "Actions": [{"Title": "First"}, {"Title": "Second"}],
        "Conditions": [{"Title": "%o: On thing", "Triggered": true}],
        "Expressions": [{"Title": "Value(", "Returns": "Integer"}],
        "Properties": []
    }
}
)";
}

} // namespace WineTest
