// The definition's shape: the top level and its identifier, the language blocks and
// their keys, and each action, condition and expression entry.
#include "framework/ace/ace_records.h"
#include "framework/ace/ace_type_names.h"
#include "tools/mfxhost/lint_checks.h"

#include <algorithm>
#include <cstring>

namespace Mfxhost {
namespace LintChecks {

using namespace Kestrune;

namespace {

// The only top-level names that may hold something other than an object. CheckTopLevel compares
// with exact case, so "identifier" holding a text is reported as unknown, while an object under a
// name outside this list is taken as a block.
const std::vector<std::string> kTopLevelKeys = {"Identifier", "Dependencies", "$schema"};
// Keys of one language block, handed to CheckKeys by CheckBlock. Apart from "About" they are the
// names CheckBlock also requires to be arrays, so a new key needs an entry here and, if it is an
// array, in that loop too.
const std::vector<std::string> kBlockKeys = {"About",          "ActionMenu", "ConditionMenu",
                                             "ExpressionMenu", "Actions",    "Conditions",
                                             "Expressions",    "Properties"};
// Serves twice in CheckBlock: as the list of permitted keys, and as the list of keys whose values
// must be texts. A key added here is therefore held to be a text as well.
const std::vector<std::string> kAboutKeys = {"Name",    "Author", "Copyright",
                                             "Comment", "URL",    "Help"};

// Looking up an absent key yields a value of type json_none, which differs from an explicit null.
// {"Name": null} therefore has the key, and its wrong type has to be caught by a separate test.
bool HasKey(const json_value& object, const char* key) {
    return object[key].type != json_none;
}

// Whether the block holds About.Name as a text: what marks a language block.
bool NamesItself(const json_value& block) {
    // The object test comes first because "About" may hold anything, such as a number or a text.
    // An empty "Name" still counts, since only its type is looked at.
    const json_value& about = block["About"];
    return about.type == json_object && about["Name"].type == json_string;
}

// The values index kKinds through int(kind), so the order here and the order of that table must
// stay the same.
enum class Kind { Action, Condition, Expression };

// What differs between the three kinds in wording and lookup, so that CheckParameters and
// CheckEntry can serve them all. Differences in rules, such as "Triggered" or "Returns", are
// tested on Kind instead.
struct KindInfo {
    const char* key;      // "Actions"
    const char* singular; // "action"
    const char* idText;   // the box's words before the ID
    const char* tooMany;  // the box's words before the ID
};

// One row per Kind, in the enum's order. The last two texts end in a space because the ID is
// appended directly: a broken action 5 gives "Invalid JSON reference for action ID 5,".
const KindInfo kKinds[] = {
    {"Actions", "action", "Invalid JSON reference for action ID ",
     "Too many parameters in action ID "},
    {"Conditions", "condition", "Invalid JSON reference for condition ID ",
     "Too many parameters in condition ID "},
    {"Expressions", "expression", "Invalid JSON reference for expression ID ",
     "Too many JSON parameters in expression ID "},
};

// Each "%N" of a title: N, and where it stands in the title.
void ParameterMarks(const std::string& title, std::vector<std::pair<long, size_t>>& marks) {
    // Each search resumes one character after the last '%', so in "%%1" the first sign is passed
    // over and the second gives 1. "Damage %0 by %12" gives (0, 7) and (12, 13).
    for (size_t at = title.find('%'); at != std::string::npos; at = title.find('%', at + 1)) {
        size_t end = at + 1;
        while (end < title.size() && title[end] >= '0' && title[end] <= '9')
            ++end;
        // No digit follows, as in "100%", so the sign is ordinary text and names no parameter.
        if (end == at + 1) continue;
        // strtol stops at the first non-digit by itself. A number too large for long is clamped to
        // the largest long, which still lies beyond any parameter count and so is still reported
        // by CheckEntry.
        marks.emplace_back(std::strtol(title.c_str() + at + 1, nullptr, 10), at);
    }
}

// Checks one entry's parameter list. noRecord works both ways: it comes in true when an earlier
// entry of this kind already stopped the building of records, and is set here when this entry has
// too many parameters. It is never reset to false. Findings are still made in either case, but
// those on parameter types then carry no box text.
void CheckParameters(Findings& findings, Kind kind, const json_value& entry,
                     const std::string& path, uint32_t id, bool& noRecord) {
    const json_value& parameters = entry["Parameters"];
    const std::string at = Member(path, "Parameters");
    const KindInfo& info = kKinds[int(kind)];
    // Leaving out "Parameters" is valid and means an entry with none, unlike a value of the wrong
    // type, which is reported below.
    if (parameters.type == json_none) return;
    if (parameters.type != json_array) {
        findings.Error(parameters, at,
                       "\"Parameters\" must be an array of [type, name] pairs, not " +
                           std::string(JsonTypeName(parameters)));
        return;
    }
    // This has to run before emptyTypeBox is built, because it decides whether the type findings
    // below get a box text. There is no return here: the types of an overlong list are still
    // checked one by one, so the user sees those mistakes in the same run.
    if (parameters.Count() > kMaxACEParameters) {
        noRecord = true;
        findings.Error(parameters, at,
                       std::to_string(parameters.Count()) +
                           " parameters; an entry may have at "
                           "most 16 (the module builds no record for it, nor for any later " +
                           info.singular + ")",
                       std::string(info.tooMany) + std::to_string(id) + ".");
    }
    // Expressions have their own set of parameter types, so a name valid for an action can be
    // unknown here. The same list feeds both the test and the suggestion in DidYouMean.
    const std::vector<std::string> names =
        kind == Kind::Expression ? ExpParamTypeNames() : ParamTypeNames();
    const std::string typeBox = kind == Kind::Expression
                                    ? "Error reading expression parameter type \""
                                    : "Error reading parameter type \"";
    // Without a record the module reads no type name, and shows no box for one.
    const std::string emptyTypeBox = noRecord ? "" : typeBox + "\"";
    for (uint32_t p = 0; p < parameters.Count(); ++p) {
        const json_value& parameter = parameters[int32_t(p)];
        const std::string here = Index(at, p);
        if (parameter.type != json_array) {
            findings.Error(parameter, here,
                           "a parameter must be a [type, name] pair, not " +
                               std::string(JsonTypeName(parameter)),
                           emptyTypeBox);
            continue;
        }
        const json_value& type = parameter[0];
        const json_value& name = parameter[1];
        if (type.type != json_string) {
            // An empty pair [] has no element 0, and the absent value has no place in the text.
            // The finding is then pinned to the pair itself, while the path still names the
            // missing element.
            findings.Error(type.type == json_none ? parameter : type, Index(here, 0),
                           "a parameter's type must be a text naming the type", emptyTypeBox);
        } else {
            const std::string typeName = type.u.string.ptr;
            // Names that start with the custom prefix are accepted whatever follows, since they
            // cannot be in a fixed list. Expressions get no such exemption: there the same name is
            // looked up like any other and reported if it is not found.
            const bool custom =
                kind != Kind::Expression && StartsNoCase(typeName, kCustomParamPrefix);
            if (!custom && !AmongNoCase(typeName, names))
                findings.Error(
                    type, Index(here, 0),
                    "unknown " + std::string(kind == Kind::Expression ? "expression " : "") +
                        "parameter type " + Quoted(typeName) + DidYouMean(typeName, names),
                    noRecord ? "" : typeBox + typeName + "\"");
        }
        // Only a warning, as the entry stays usable without a name. This test runs even when the
        // type was wrong, so [5] gives both an error for the type and a warning for the name.
        if (name.type != json_string)
            findings.Warning(name.type == json_none ? parameter : name, Index(here, 1),
                             "the parameter has no name: the editor's parameter dialog shows "
                             "an empty title");
        // However many extra elements there are, one warning is given, placed on the first of
        // them: ["a", "b", "c", "d"] is reported at index 2.
        if (parameter.Count() > 2)
            findings.Warning(parameter[2], Index(here, 2),
                             "a parameter is a [type, name] pair; the module never reads more");
    }
}

void CheckEntry(Findings& findings, Kind kind, const json_value& entry, const std::string& path,
                uint32_t id, bool& brokenBefore) {
    const KindInfo& info = kKinds[int(kind)];
    if (entry.type != json_object) {
        findings.Error(entry, path,
                       "an entry must be an object, not " + std::string(JsonTypeName(entry)) +
                           " (the module builds no record for it, nor for any later " +
                           info.singular + ")",
                       brokenBefore ? "" : std::string(info.idText) + std::to_string(id) + ",");
        brokenBefore = true;
        return;
    }
    std::vector<std::string> keys = {"Title", "Name", "Parameters", "NumAutoProps", kUnlistedKey};
    if (kind == Kind::Condition) keys.push_back("Triggered");
    if (kind == Kind::Expression) keys.push_back("Returns");
    CheckKeys(findings, entry, path, keys);

    const json_value& title = entry["Title"];
    if (title.type == json_none)
        findings.Error(entry, path,
                       "missing key \"Title\": the editor shows the " + std::string(info.singular) +
                           " with no title");
    else if (title.type != json_string)
        findings.Error(title, Member(path, "Title"),
                       "\"Title\" must be a text, not " + std::string(JsonTypeName(title)));

    bool noRecord = brokenBefore;
    CheckParameters(findings, kind, entry, path, id, noRecord);
    brokenBefore = noRecord;
    const uint32_t count = entry["Parameters"].type == json_array ? entry["Parameters"].Count() : 0;

    if (title.type == json_string && kind != Kind::Expression) {
        std::vector<std::pair<long, size_t>> marks;
        ParameterMarks(title.u.string.ptr, marks);
        for (const auto& mark : marks) {
            if (mark.first < long(count)) continue;
            Finding& finding = findings.Error(
                title, Member(path, "Title"),
                "\"%" + std::to_string(mark.first) + "\" names parameter " +
                    std::to_string(mark.first) + ", but the " + info.singular + " has " +
                    (count == 0 ? std::string("no parameters")
                     : count == 1
                         ? std::string("one (%0)")
                         : std::to_string(count) + " (%0 to %" + std::to_string(count - 1) + ")"));
            // At the mark itself: a long title may hold several.
            finding.at = findings.Positions().InText(title, mark.second);
        }
    }

    const json_value& autoProps = entry["NumAutoProps"];
    if (autoProps.type != json_none) {
        if (autoProps.type != json_integer)
            findings.Error(autoProps, Member(path, "NumAutoProps"),
                           "\"NumAutoProps\" must be an integer, not " +
                               std::string(JsonTypeName(autoProps)) + " (the module ignores it)");
        else if (autoProps.u.integer < 0 || autoProps.u.integer > int64_t(count))
            findings.Error(autoProps, Member(path, "NumAutoProps"),
                           "\"NumAutoProps\" is " + std::to_string(autoProps.u.integer) +
                               ", but the entry has " + std::to_string(count) + " parameters");
    }
    // The constant the build's entry header names the entry by (else one from its title).
    const json_value& name = entry["Name"];
    if (name.type != json_none) {
        const std::string text = name.type == json_string ? name.u.string.ptr : "";
        bool cppName = !text.empty() && !(text[0] >= '0' && text[0] <= '9');
        for (char c : text)
            cppName = cppName && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                  (c >= '0' && c <= '9') || c == '_');
        if (!cppName)
            findings.Error(name, Member(path, "Name"),
                           "\"Name\" must be a C++ name (letters, digits and _, not starting "
                           "with a digit): the build names the entry's constant with it");
    }
    const json_value& unlisted = entry[kUnlistedKey];
    if (unlisted.type != json_none && unlisted.type != json_boolean)
        findings.Error(unlisted, Member(path, kUnlistedKey),
                       "\"Unlisted\" must be true or false, not " +
                           std::string(JsonTypeName(unlisted)));

    if (kind == Kind::Condition) {
        const json_value& triggered = entry["Triggered"];
        if (triggered.type != json_none && triggered.type != json_boolean)
            findings.Error(triggered, Member(path, "Triggered"),
                           "\"Triggered\" must be true or false; " +
                               std::string(JsonTypeName(triggered)) +
                               " counts as false (a condition tested every loop)");
    }
    if (kind == Kind::Expression) {
        const json_value& returns = entry["Returns"];
        const std::vector<std::string> names = ExpReturnTypeNames();
        if (returns.type == json_none) {
            findings.Error(entry, path,
                           "missing key \"Returns\": an expression names the type it returns",
                           brokenBefore ? "" : "Error reading expression return type \"\"");
        } else if (returns.type != json_string) {
            findings.Error(returns, Member(path, "Returns"),
                           "\"Returns\" must be a text naming a type, not " +
                               std::string(JsonTypeName(returns)),
                           brokenBefore ? "" : "Error reading expression return type \"\"");
        } else {
            const std::string name = returns.u.string.ptr;
            if (!AmongNoCase(name, names))
                findings.Error(
                    returns, Member(path, "Returns"),
                    "unknown return type " + Quoted(name) + DidYouMean(name, names),
                    brokenBefore ? "" : "Error reading expression return type \"" + name + "\"");
        }
    }
}

} // namespace

// Picks the first object member that has About.Name, or failing that the last member of root if it
// is an object. Returns nullptr when neither exists, and then leaves name untouched, though
// several is set in every case. The result points into root's tree, so root must outlive it.
const json_value* ChosenBlock(const json_value& root, std::string& name, bool& several) {
    const json_object_entry* chosen = nullptr;
    uint32_t blocks = 0;
    for (uint32_t i = 0; i < root.Count() && root.type == json_object; ++i) {
        const json_object_entry& member = root.u.object.values[i];
        if (member.value->type != json_object) continue;
        // Counts every object member, named or not, so several can be true even where only one of
        // them has About.Name.
        ++blocks;
        if (!chosen && NamesItself(*member.value)) chosen = &member;
    }
    several = blocks > 1;
    // Member order matters here: with no named block, a "$schema" text standing last makes the
    // result nullptr even if an unnamed block stands before it.
    if (!chosen && root.type == json_object && root.Count() > 0)
        chosen = &root.u.object.values[root.Count() - 1];
    if (!chosen || chosen->value->type != json_object) return nullptr;
    name = chosen->name;
    return chosen->value;
}

// Checks the top-level members and appends one Block per object member, in file order. When root
// is not an object, blocks gains nothing, so the per-block checks in CheckDefinition have nothing
// to run on. The choice of block follows the same rule as ChosenBlock; a change to one has to be
// made in both.
void CheckTopLevel(Findings& findings, const json_value& root, std::vector<Block>& blocks) {
    if (root.type != json_object) {
        findings.Error(root, "",
                       "the definition must be an object, not " + std::string(JsonTypeName(root)));
        return;
    }
    const json_value& identifier = root["Identifier"];
    if (identifier.type == json_none) {
        findings.Error(root, "",
                       "missing key \"Identifier\": the object type's identifier of "
                       "4 ASCII characters");
    } else if (identifier.type != json_string) {
        findings.Error(identifier, "Identifier",
                       "\"Identifier\" must be a text of 4 ASCII characters, not " +
                           std::string(JsonTypeName(identifier)));
    } else {
        // Built with the explicit length so that a zero byte inside the text is kept and then
        // fails the printable test, where a plain C string would end early.
        const std::string text(identifier.u.string.ptr, identifier.u.string.length);
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
            // The casts matter where char is signed: bytes of 0x80 and above would otherwise be
            // negative.
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
        });
        // Tested before the length, because only for pure ASCII does size() equal the number of
        // characters and substr(0, 4) cut between them. An empty text passes this test and is
        // reported below as having 0 characters.
        if (!ascii)
            findings.Error(identifier, "Identifier",
                           "the identifier " + Quoted(text) +
                               " holds a byte that is not a printable ASCII character");
        else if (text.size() != 4)
            findings.Error(
                identifier, "Identifier",
                "the identifier " + Quoted(text) + " has " + std::to_string(text.size()) +
                    " characters; the host takes exactly 4" +
                    (text.size() > 4
                         ? " (the module would cut it to " + Quoted(text.substr(0, 4)) + ")"
                         : std::string()));
    }
    for (const char* key : {"Dependencies", "$schema"}) {
        const json_value& value = root[key];
        if (value.type != json_none && value.type != json_string)
            findings.Error(value, key,
                           Quoted(key) + " must be a text, not " +
                               std::string(JsonTypeName(value)));
    }

    const json_value* chosen = nullptr;
    for (uint32_t i = 0; i < root.u.object.length; ++i) {
        const json_object_entry& member = root.u.object.values[i];
        if (member.value->type == json_object) {
            // The prefix and the chosen flag are filled in at the end of this function, as neither
            // is known until every member has been seen.
            blocks.push_back(Block{member.name, "", member.value, false});
            if (!chosen && NamesItself(*member.value)) chosen = member.value;
            continue;
        }
        const std::string key = member.name;
        if (std::find(kTopLevelKeys.begin(), kTopLevelKeys.end(), key) == kTopLevelKeys.end())
            findings.Add(Severity::Error, *member.value, true, key,
                         "unknown key " + Quoted(key) +
                             " (a language block is an object; the module never reads this)" +
                             DidYouMean(key, kTopLevelKeys));
    }
    // Returning here also guards the fallback below: with at least one block, length - 1 cannot
    // wrap around.
    if (blocks.empty()) {
        findings.Error(root, "",
                       "no language block: the definition needs one object such as "
                       "\"UK English\": {\"About\": {\"Name\": ...}, ...}",
                       "could not find a JSON object");
        return;
    }
    if (!chosen) {
        // The module falls back on the last member, whatever it holds.
        const json_object_entry& last = root.u.object.values[root.u.object.length - 1];
        if (last.value->type == json_object)
            chosen = last.value;
        else
            findings.Error(*last.value, last.name,
                           "no language block has \"About\": {\"Name\": ...}, so the module takes "
                           "the last member, which is not a block",
                           "could not find a JSON object");
    }
    for (Block& block : blocks) {
        // Compares addresses, so exactly the block picked above is marked. If the fallback found
        // no object, chosen is null and no block is marked.
        block.chosen = block.value == chosen;
        // Paths name their block only when there are several: "Actions" for a single block, "UK
        // English.Actions" otherwise.
        if (blocks.size() > 1) block.prefix = block.name + ".";
    }
}

// Checks the block's own keys and the types of their values, leaving the contents of the arrays to
// the later checks. An "About" that is missing or not an object does not end the function, so the
// array keys are still looked at.
void CheckBlock(Findings& findings, const Block& block) {
    const json_value& value = *block.value;
    CheckKeys(findings, value, block.prefix.empty() ? "" : block.name, kBlockKeys);
    const json_value& about = value["About"];
    const std::string aboutPath = block.prefix + "About";
    if (about.type == json_none) {
        findings.Error(value, block.name,
                       "missing key \"About\" (with at least its \"Name\"): without it the block "
                       "is not taken for a language block");
    } else if (about.type != json_object) {
        findings.Error(about, aboutPath,
                       "\"About\" must be an object, not " + std::string(JsonTypeName(about)));
    } else {
        CheckKeys(findings, about, aboutPath, kAboutKeys);
        // Only absence is reported here. A "Name" that is null or a number is left to the loop
        // below, so it gives one finding and not two.
        if (!HasKey(about, "Name"))
            findings.Error(about, aboutPath,
                           "missing key \"Name\": the object's name in the editor, and what "
                           "marks the block as a language block");
        for (const std::string& key : kAboutKeys) {
            const json_value& text = about[key.c_str()];
            if (text.type != json_none && text.type != json_string)
                findings.Error(text, Member(aboutPath, key),
                               Quoted(key) + " must be a text, not " +
                                   std::string(JsonTypeName(text)));
        }
    }
    for (const char* key : {"ActionMenu", "ConditionMenu", "ExpressionMenu", "Actions",
                            "Conditions", "Expressions", "Properties"}) {
        const json_value& member = value[key];
        // An absent key is accepted. A wrong type has to be reported here, since CheckEntries
        // passes over anything that is not an array without a finding.
        if (member.type != json_none && member.type != json_array)
            findings.Error(member, block.prefix + key,
                           Quoted(key) + " must be an array, not " +
                               std::string(JsonTypeName(member)));
    }
}

void CheckEntries(Findings& findings, const Block& block) {
    for (Kind kind : {Kind::Action, Kind::Condition, Kind::Expression}) {
        const KindInfo& info = kKinds[int(kind)];
        const json_value& entries = (*block.value)[info.key];
        if (entries.type != json_array) continue;
        // Starts afresh for each kind: a broken action takes the box texts from later actions but
        // not from conditions or expressions.
        bool brokenBefore = false;
        // The position in the array is the entry's ID, used both in the path and in the box texts.
        for (uint32_t id = 0; id < entries.Count(); ++id)
            CheckEntry(findings, kind, entries[int32_t(id)], Index(block.prefix + info.key, id), id,
                       brokenBefore);
    }
}

// Runs all checks on one definition and returns the findings in text order. CheckTopLevel must
// come first, since it fills the blocks that the other checks work on. Blocks that are not chosen
// are checked just as fully as the chosen one.
std::vector<Finding> CheckDefinition(const json_value& root, const PositionTable& positions) {
    Findings findings(positions);
    std::vector<Block> blocks;
    CheckTopLevel(findings, root, blocks);
    for (const Block& block : blocks) {
        // Must be set before the block's checks, so that their findings are recorded under this
        // block's flag and not the previous one's.
        findings.SetInChosenBlock(block.chosen);
        CheckBlock(findings, block);
        CheckEntries(findings, block);
        CheckMenus(findings, block);
        CheckProperties(findings, block);
    }
    findings.SetInChosenBlock(false);
    // Stands after the loop because it compares the blocks with one another, and the flag is
    // cleared first as its findings belong to no single block.
    CheckBlocksAgree(findings, blocks);
    // Takes the list out of findings, so nothing may be reported through it after this line.
    std::vector<Finding> all = std::move(findings.All());
    // Findings arrive grouped by check, and sorting by line and then column puts them in reading
    // order. The stable sort keeps findings at the same place in the order they were made, so the
    // output is the same on every run.
    std::stable_sort(all.begin(), all.end(), [](const Finding& a, const Finding& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    return all;
}

} // namespace LintChecks
} // namespace Mfxhost
