// Where each value of a definition stands in its text. The framework's reader keeps no
// positions in its tree, so the linter scans the text once more (a text the reader has
// accepted) and pairs the values it meets with the tree's nodes: both see the values
// in the order they start.
#pragma once

#include "framework/json/json.h"

#include <string>
#include <unordered_map>

namespace Mfxhost {

// An editor's position: line and column both counted from 1, the column in bytes.
struct TextPosition {
    int line = 1;
    int column = 1;
};

class PositionTable {
  public:
    // Scans text (which the reader parsed into root) and pairs its values with the
    // tree's nodes. A text that does not match the tree leaves every node at 1:1.
    PositionTable(const std::string& text, const Kestrune::json_value* root);

    // Where the value starts; 1:1 for a node not in the tree (json_none_value).
    TextPosition Value(const Kestrune::json_value& node) const;
    // Where the key of the member holding node starts; the value's own position when
    // node is not an object's member.
    TextPosition Key(const Kestrune::json_value& node) const;
    // Where byte `at` of a string value's text stands in the file (an escape counts as
    // the bytes it gives); the value's own position when node is no string there.
    TextPosition InText(const Kestrune::json_value& node, size_t at) const;

  private:
    struct Entry {
        TextPosition value, key;
        size_t offset = 0; // of the value's first byte in the text
    };
    std::string text_;
    std::unordered_map<const Kestrune::json_value*, Entry> entries_;
};

} // namespace Mfxhost
