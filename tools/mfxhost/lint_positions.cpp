// The second, lightweight pass over a definition's text: the start of every value (and
// of every member's key) in the order values start, the order of the reader's nodes.
#include "tools/mfxhost/lint_positions.h"

#include <cstdlib>
#include <vector>

namespace Mfxhost {

using Kestrune::json_array;
using Kestrune::json_object;
using Kestrune::json_value;

namespace {

struct Start {
    TextPosition value, key;
    size_t offset = 0;
    bool member = false;
};

// Reads only what the reader has accepted, so it checks nothing: it skips white space
// and comments, notes where each value begins and steps over strings, numbers and
// literals.
class Scanner {
  public:
    explicit Scanner(const std::string& text) : text_(text) {
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = lineStart_ = 3;
    }

    std::vector<Start> Run() {
        std::vector<Start> starts;
        // Each open container: whether it is an object, and whether a key is next.
        std::vector<bool> objects;
        bool keyNext = false;
        TextPosition key;
        for (;;) {
            SkipSpaceAndComments();
            if (at_ >= text_.size() || text_[at_] == '\0') break;
            const char c = text_[at_];
            if (c == ',') {
                ++at_;
                if (!objects.empty() && objects.back()) keyNext = true;
                continue;
            }
            if (c == ':') {
                ++at_;
                continue;
            }
            if (c == '}' || c == ']') {
                ++at_;
                if (!objects.empty()) objects.pop_back();
                keyNext = false;
                continue;
            }
            if (keyNext && c == '"') {
                key = Here();
                SkipString();
                keyNext = false;
                continue;
            }
            Start start;
            start.value = Here();
            start.offset = at_;
            start.member = !objects.empty() && objects.back();
            start.key = start.member ? key : start.value;
            starts.push_back(start);
            if (c == '{' || c == '[') {
                objects.push_back(c == '{');
                keyNext = c == '{';
                ++at_;
            } else if (c == '"') {
                SkipString();
            } else {
                // A number or a literal runs to the next delimiter.
                while (at_ < text_.size() && !IsDelimiter(text_[at_]))
                    ++at_;
            }
        }
        return starts;
    }

  private:
    static bool IsDelimiter(char c) {
        return c == ',' || c == ']' || c == '}' || c == ':' || c == ' ' || c == '\t' || c == '\r' ||
               c == '\n' || c == '/' || c == '"' || c == '\0';
    }

    TextPosition Here() const {
        return TextPosition{line_, static_cast<int>(at_ - lineStart_) + 1};
    }

    void NewLine() {
        ++line_;
        lineStart_ = at_;
    }

    void SkipString() {
        for (++at_; at_ < text_.size();) {
            const char c = text_[at_];
            if (c == '\\') {
                at_ += 2;
                continue;
            }
            ++at_;
            if (c == '"') return;
            // A line feed inside a string still starts a new line for an editor.
            if (c == '\n') NewLine();
        }
    }

    void SkipSpaceAndComments() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++at_;
                NewLine();
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
                ++at_;
            } else if (c == '/' && text_.compare(at_, 2, "//") == 0) {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
            } else if (c == '/' && text_.compare(at_, 2, "/*") == 0) {
                // The '*' that opened the comment may also close it ("/*/").
                ++at_;
                while (at_ < text_.size() && text_.compare(at_, 2, "*/") != 0) {
                    if (text_[at_] == '\n') {
                        ++at_;
                        NewLine();
                    } else {
                        ++at_;
                    }
                }
                at_ += 2;
            } else {
                return;
            }
        }
    }

    const std::string& text_;
    size_t at_ = 0;
    size_t lineStart_ = 0;
    int line_ = 1;
};

// The tree's nodes in the order their values start: each node before its children,
// children in the order of the text.
void PreOrder(const json_value* root, std::vector<const json_value*>& out) {
    std::vector<const json_value*> pending{root};
    while (!pending.empty()) {
        const json_value* node = pending.back();
        pending.pop_back();
        out.push_back(node);
        const uint32_t count = node->Count();
        for (uint32_t i = count; i-- > 0;)
            pending.push_back(node->type == json_object ? node->u.object.values[i].value
                                                        : node->u.array.values[i]);
    }
}

} // namespace

PositionTable::PositionTable(const std::string& text, const json_value* root) : text_(text) {
    if (!root) return;
    std::vector<const json_value*> nodes;
    PreOrder(root, nodes);
    const std::vector<Start> starts = Scanner(text).Run();
    if (starts.size() != nodes.size()) return;
    for (size_t i = 0; i < nodes.size(); ++i)
        entries_[nodes[i]] = Entry{starts[i].value, starts[i].key, starts[i].offset};
}

TextPosition PositionTable::Value(const json_value& node) const {
    const auto it = entries_.find(&node);
    return it == entries_.end() ? TextPosition{} : it->second.value;
}

TextPosition PositionTable::Key(const json_value& node) const {
    const auto it = entries_.find(&node);
    return it == entries_.end() ? TextPosition{} : it->second.key;
}

TextPosition PositionTable::InText(const json_value& node, size_t at) const {
    const auto it = entries_.find(&node);
    if (it == entries_.end()) return TextPosition{};
    const Entry& entry = it->second;
    if (node.type != Kestrune::json_string || entry.offset >= text_.size() ||
        text_[entry.offset] != '"')
        return entry.value;
    TextPosition here{entry.value.line, entry.value.column + 1};
    size_t decoded = 0;
    for (size_t i = entry.offset + 1; i < text_.size() && text_[i] != '"';) {
        if (decoded >= at) return here;
        if (text_[i] == '\\') {
            // \uXXXX gives one code unit as 1 to 3 UTF-8 bytes; any other escape one byte.
            const bool unit = text_.compare(i, 2, "\\u") == 0 && i + 6 <= text_.size();
            const unsigned long code =
                unit ? std::strtoul(text_.substr(i + 2, 4).c_str(), nullptr, 16) : 0;
            decoded += !unit ? 1 : code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
            const size_t length = unit ? 6 : 2;
            i += length;
            here.column += int(length);
        } else if (text_[i] == '\n') {
            ++decoded;
            ++i;
            here = TextPosition{here.line + 1, 1};
        } else {
            ++decoded;
            ++i;
            ++here.column;
        }
    }
    return decoded >= at ? here : entry.value;
}

} // namespace Mfxhost
