// What the linter's checks share: findings, element paths, the framework's type names
// and the nearest-name search behind "did you mean".
#include "framework/ace/ace_type_names.h"
#include "framework/properties/property_types.h"
#include "tools/mfxhost/lint_checks.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace Mfxhost {
namespace LintChecks {

using namespace Kestrune;

// The position comes from the node's key or its value, as atKey says, so a complaint about a name
// points at the name. chosen_ is copied at this moment, and a later change of it does not touch
// findings already stored. The returned reference is to the stored finding, which lets a caller go
// on filling it in.
Finding& Findings::Add(Severity severity, const json_value& node, bool atKey, std::string element,
                       std::string message, std::string box) {
    Finding finding;
    finding.severity = severity;
    finding.at = atKey ? positions_.Key(node) : positions_.Value(node);
    finding.element = std::move(element);
    finding.message = std::move(message);
    if (!box.empty()) finding.boxes.push_back(std::move(box));
    finding.inChosenBlock = chosen_;
    all_.push_back(std::move(finding));
    return all_.back();
}

// An empty path is the root, which adds no dot: "" and "title" give "title", "a" and "b" give
// "a.b".
std::string Member(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, uint32_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The article belongs to the answer, so a message can put it straight after "is" or "not".
const char* JsonTypeName(const json_value& value) {
    switch (value.type) {
    case json_object:
        return "an object";
    case json_array:
        return "an array";
    case json_integer:
        return "an integer";
    case json_double:
        return "a number with a fraction";
    case json_string:
        return "a text";
    case json_boolean:
        return "a boolean";
    case json_null:
        return "null";
    default:
        return "nothing";
    }
}

// Backslashes and quotes get a backslash and a newline becomes the two characters \n, which keeps
// a message on one line. Other control characters pass through unchanged.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

namespace {

// Only A to Z change. The C library's locale plays no part, and bytes of a UTF-8 sequence stay as
// they are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Edits (insert, delete, change, swap two neighbours) between a and b, ASCII case ignored.
size_t Distance(const std::string& a, const std::string& b) {
    const size_t n = a.size(), m = b.size();
    // d[i][j] holds the distance between the first i characters of a and the first j of b. Row 0
    // and column 0 are the cost of building from, or cutting down to, nothing.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two crossed neighbours cost one edit instead of two changes: for "lable" and "label"
            // the last step takes d[3][3] + 1 = 1. The tests on i and j keep the indexes with - 2
            // in range.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// How many of the first characters a and b share, ASCII case ignored.
size_t SharedStart(const std::string& a, const std::string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && Lower(a[n]) == Lower(b[n]))
        ++n;
    return n;
}

// The table is taken by reference to the array so that N is deduced; a plain pointer would not
// compile here.
template <size_t N> std::vector<std::string> Names(const ACETypeName (&table)[N]) {
    std::vector<std::string> names;
    for (const ACETypeName& type : table)
        names.push_back(type.name);
    return names;
}

} // namespace

// The lengths must match before the loop, since it indexes b by a's length.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The length test comes first, so a text shorter than the prefix is refused. An empty prefix fits
// every text.
bool StartsNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

bool AmongNoCase(const std::string& name, const std::vector<std::string>& names) {
    for (const std::string& candidate : names)
        if (SameNoCase(name, candidate)) return true;
    return false;
}

namespace {

// Names an author brings from another language for a type this one names otherwise, and
// what they meant, nearest first: the first one among the names a place allows is the
// suggestion. Spelling is too far off to find these ("Double" is no slip for "Float").
const struct {
    const char* name;
    const char* meant;
} kOtherNames[] = {
    {"Double", "Float"},
    {"Double", "Editbox Float"},
    {"Real", "Float"},
    {"Real", "Editbox Float"},
    {"Single", "Float"},
    {"Decimal", "Float"},
    {"Float", "Editbox Float"},
    {"Int", "Integer"},
    {"Int32", "Integer"},
    {"Long", "Integer"},
    {"Int", "Editbox Number"},
    {"Integer", "Editbox Number"},
    {"Long", "Editbox Number"},
    {"Number", "Editbox Number"},
    {"UInt", "Unsigned Integer"},
    {"Unsigned", "Unsigned Integer"},
    {"Str", "Text"},
    {"Char", "Text"},
    {"String", "Editbox String"},
    {"Str", "Editbox String"},
    {"Bool", "Checkbox"},
    {"Boolean", "Checkbox"},
    {"Combo", "Combo Box"},
    {"Dropdown", "Combo Box"},
};

} // namespace

std::string Nearest(const std::string& name, const std::vector<std::string>& known) {
    for (const auto& other : kOtherNames)
        if (SameNoCase(name, other.name))
            for (const std::string& candidate : known)
                if (SameNoCase(candidate, other.meant)) return candidate;
    std::string best;
    size_t bestDistance = SIZE_MAX, bestShared = 0;
    for (const std::string& candidate : known) {
        const size_t distance = Distance(name, candidate);
        // Of two as near, the one the name starts like more ("Edit spinner": "Edit spin",
        // not "Edit slider").
        const size_t shared = SharedStart(name, candidate);
        if (distance < bestDistance || (distance == bestDistance && shared > bestShared)) {
            bestDistance = distance;
            bestShared = shared;
            best = candidate;
        }
    }
    // Further than a third of the name away is a different word, not a slip.
    const size_t allowed = std::max<size_t>(2, std::max(name.size(), best.size()) / 3);
    return bestDistance <= allowed ? best : "";
}

// The text starts with its own semicolon, so callers append it without a test; with no near name
// it adds nothing.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& known) {
    const std::string nearest = Nearest(name, known);
    return nearest.empty() ? "" : "; did you mean " + Quoted(nearest) + "?";
}

// The custom prefix joins the list as if it were a name, so a slip in the prefix can be suggested
// too.
std::vector<std::string> ParamTypeNames() {
    std::vector<std::string> names = Names(kParamTypes);
    names.push_back(kCustomParamPrefix);
    return names;
}

std::vector<std::string> ExpParamTypeNames() {
    return Names(kExpParamTypes);
}

std::vector<std::string> ExpReturnTypeNames() {
    return Names(kExpReturnTypes);
}

std::vector<std::string> PropertyTypeNameList() {
    std::vector<std::string> names;
    // Codes without a name, and names that start with '!', are left out. The null test must stay
    // ahead of the look at name[0].
    for (uint32_t code = 0; code < kPropertyTypeCount; ++code)
        if (const char* name = PropertyTypeName(code); name && name[0] != '!')
            names.push_back(name);
    return names;
}

void CheckKeys(Findings& findings, const json_value& object, const std::string& path,
               const std::vector<std::string>& known) {
    if (object.type != json_object) return;
    std::unordered_set<std::string> seen;
    for (uint32_t i = 0; i < object.u.object.length; ++i) {
        const json_object_entry& member = object.u.object.values[i];
        const std::string key = member.name;
        if (!seen.insert(key).second)
            findings.Add(Severity::Warning, *member.value, true, Member(path, key),
                         Quoted(key) + " is given twice; the module reads only the first");
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        findings.Add(Severity::Error, *member.value, true, Member(path, key),
                     "unknown key " + Quoted(key) + " (the module never reads it)" +
                         DidYouMean(key, known));
    }
}

} // namespace LintChecks
} // namespace Mfxhost
