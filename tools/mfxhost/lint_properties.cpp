// The property list: types, keys and their values, defaults as the default value reader
// takes them, titles as saved objects are matched by, and folders.
#include "framework/properties/property_types.h"
#include "tools/mfxhost/lint_checks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace Mfxhost {
namespace LintChecks {

using namespace Kestrune;

namespace {

// Which types read a key; empty: every type.
struct PropertyKey {
    const char* key;
    // Compared with the property's type code in CheckKeysForType.
    std::vector<uint16_t> types;
};

// Must stand before kPropertyKeys, which copies this list and the next one: objects in one source
// file are initialized in the order they are defined.
const std::vector<uint16_t> kTextEdits = {kPropEditString, kPropEditStringMultiline,
                                          kPropEditFolder};
const std::vector<uint16_t> kImageList = {kPropImageList};

// Used twice by CheckKeysForType: as the whole vocabulary, so a key without a row is reported as
// unknown, and as the filter for keys that the property's type does not read.
const PropertyKey kPropertyKeys[] = {
    {"Type", {}},
    {"Title", {}},
    {"Info", {}},
    {"OldTitle", {}},
    {"DefaultState", {}},
    {"CheckboxDefaultState", {}},
    {"Bold", {}},
    {"Removable", {}},
    {"Renameable", {}},
    {"Moveable", {}},
    {"List", {}},
    {"SingleSelect", {}},
    {"Password", kTextEdits},
    {"Case", kTextEdits},
    {"MaxLength", kTextEdits},
    {"Minimum", {kPropEditSlider, kPropEditSpin}},
    {"Maximum", {kPropEditSlider, kPropEditSpin}},
    {"Items", {kPropComboBox, kPropComboBoxButton, kPropComboBoxIcons}},
    {"PresetSizes", {kPropSize}},
    {"WindowTitle", kImageList},
    {"MaxNumImages", kImageList},
    {"ImageSize", kImageList},
    {"FixedImageSize", kImageList},
    {"HotSpotAndActionPoint", kImageList},
    {"NoAlphaChannel", kImageList},
    {"NoTransparentColor", kImageList},
    {"16Colors", kImageList},
    {"FixedNumOfImages", kImageList},
    {"AllowEmpty", kImageList},
    {"ImageTitles", kImageList},
};

// "CheckboxDefaultState" is not listed, because CheckValueTypes gives it a message and a box of
// its own.
const char* const kBooleanKeys[] = {"Bold",
                                    "Removable",
                                    "Renameable",
                                    "Moveable",
                                    "List",
                                    "SingleSelect",
                                    "Password",
                                    "FixedImageSize",
                                    "HotSpotAndActionPoint",
                                    "NoAlphaChannel",
                                    "NoTransparentColor",
                                    "16Colors",
                                    "FixedNumOfImages",
                                    "AllowEmpty"};
const char* const kTextKeys[] = {"Title", "Info", "OldTitle", "Case", "WindowTitle"};

// Text defaults this long or longer stop the default value reader.
constexpr size_t kLongestDefault = 4095;

bool IsOneOf(uint16_t code, const std::vector<uint16_t>& codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Properties whose value (or checkbox) is saved, and so matched by title when an
// object is converted.
bool IsStored(uint16_t code) {
    // Lists the types that are not stored, so a type added to the framework takes part in the
    // title checks unless it is named here.
    return !IsOneOf(code, {kPropText, kPropFolder, kPropFolderEnd, kPropEditButton, kPropGroup});
}

// The reader keeps integers and doubles apart, 10 being json_integer and 10.0 json_double; this
// accepts both.
bool IsNumber(const json_value& value) {
    return value.type == json_integer || value.type == json_double;
}

// Call only after IsNumber: for another type this would read the wrong member of the union.
double NumberOf(const json_value& value) {
    return value.type == json_integer ? double(value.u.integer) : value.u.dbl;
}

// Seventeen significant digits tell any two doubles apart, so two different bounds never print
// alike; 10 prints as "10", 0.1 as "0.10000000000000001". The longest result has 24 characters,
// which fits the buffer.
std::string NumberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// One record for each element of the list, including those the module leaves out. Those keep code
// -1, which is how CheckTitles knows to pass over them.
struct Property {
    const json_value* value;
    std::string path;
    int32_t code; // -1: not a usable type
    std::string title;
};

// What the checks of a single property share. It holds references to values of one round of the
// loop in CheckProperties, so it must not outlive that round. It is built only once the type name
// has been recognized, so code is usable throughout.
struct Context {
    Findings& findings;
    const json_value& p;
    const std::string& path;
    uint32_t index;
    uint16_t code;
    std::string title;
    // Looked up from the code, so messages show the framework's spelling and not the letter case
    // used in the definition.
    std::string typeName;

    // For the property at "Properties[2]", At("Items") is "Properties[2].Items".
    std::string At(const char* key) const { return Member(path, key); }
    // The default value reader's words for this property in a box it causes.
    std::string ReaderBox() const {
        // A piece of the box's text, cut after the ID: title "Speed" at index 4 gives "JSON item
        // Speed, ID 4,".
        return "JSON item " + title + ", ID " + std::to_string(index) + ",";
    }
    // Used directly for some defaults; CheckProperties also appends it to each finding of
    // CheckDefault that already carries a box. Title "Speed" at index 4 gives "property 4
    // (Speed)".
    std::string ConverterBox() const {
        return "property " + std::to_string(index) + " (" + title + ")";
    }
};

// Checks only the JSON type of each value, whether or not the property's type reads the key;
// CheckKeysForType reports keys out of place. A missing key has type json_none and passes.
void CheckValueTypes(const Context& c) {
    for (const char* key : kBooleanKeys) {
        const json_value& value = c.p[key];
        if (value.type != json_none && value.type != json_boolean)
            c.findings.Error(value, c.At(key),
                             Quoted(key) + " must be true or false; " + JsonTypeName(value) +
                                 " counts as false");
    }
    for (const char* key : kTextKeys) {
        const json_value& value = c.p[key];
        if (value.type != json_none && value.type != json_string)
            c.findings.Error(value, c.At(key),
                             Quoted(key) + " must be a text, not " +
                                 std::string(JsonTypeName(value)));
    }
    // Only an integer will do here: 10.0 is reported, while the three keys below accept it.
    const json_value& maxLength = c.p["MaxLength"];
    if (maxLength.type != json_none && maxLength.type != json_integer)
        c.findings.Error(maxLength, c.At("MaxLength"),
                         "\"MaxLength\" must be an integer; " +
                             std::string(JsonTypeName(maxLength)) + " sets no maximum length");
    for (const char* key : {"Minimum", "Maximum", "MaxNumImages"}) {
        const json_value& value = c.p[key];
        if (value.type != json_none && !IsNumber(value))
            c.findings.Error(value, c.At(key),
                             Quoted(key) + " must be a number; " + JsonTypeName(value) +
                                 " counts as 0");
    }
    // The box is attached only when the property is a "Size"; for other types the finding stands
    // without one. CheckPresetSizes skips a value that is no array, so the same fault is not
    // reported twice.
    for (const char* key : {"ImageSize", "ImageTitles", "Items", "PresetSizes"}) {
        const json_value& value = c.p[key];
        if (value.type != json_none && value.type != json_array)
            c.findings.Error(value, c.At(key),
                             Quoted(key) + " must be an array, not " +
                                 std::string(JsonTypeName(value)),
                             std::strcmp(key, "PresetSizes") == 0 && c.code == kPropSize
                                 ? "Invalid PresetSizes array in size property " + c.title + "."
                                 : "");
    }
    const json_value& checkbox = c.p["CheckboxDefaultState"];
    if (checkbox.type != json_none && checkbox.type != json_boolean)
        c.findings.Error(checkbox, c.At("CheckboxDefaultState"),
                         "\"CheckboxDefaultState\" must be true or false, not " +
                             std::string(JsonTypeName(checkbox)) +
                             " (the new object's checkbox gets no state)",
                         "Property " + c.title + ", ID " + std::to_string(c.index) + " (");
}

// Reports unknown keys first, then known keys that this type does not read, then two keys that
// need a narrower rule than the table can give.
void CheckKeysForType(const Context& c) {
    std::vector<std::string> known;
    for (const PropertyKey& key : kPropertyKeys)
        known.push_back(key.key);
    CheckKeys(c.findings, c.p, c.path, known);
    for (const PropertyKey& key : kPropertyKeys) {
        const json_value& value = c.p[key.key];
        // Skips keys that are absent, keys open to every type and keys this type reads. What is
        // left is reported at the key, because the value itself may be fine.
        if (value.type == json_none || key.types.empty() || IsOneOf(c.code, key.types)) continue;
        c.findings.Add(Severity::Warning, value, true, c.At(key.key),
                       Quoted(key.key) + " is not read for a " + Quoted(c.typeName) + " property");
    }
    // The table allows both keys on all of kTextEdits, so the loop above is silent for the
    // multiline and folder types, and this loop reports them. Types outside kTextEdits were
    // reported above and are skipped here: "Case" gives one warning on a multiline edit box and
    // one on a checkbox, never two.
    for (const char* key : {"Case", "Password"}) {
        const json_value& value = c.p[key];
        if (value.type == json_none || c.code == kPropEditString || !IsOneOf(c.code, kTextEdits))
            continue;
        c.findings.Add(
            Severity::Warning, value, true, c.At(key),
            Quoted(key) + " works only on \"Editbox String\", not on " + Quoted(c.typeName),
            std::strcmp(key, "Case") == 0 ? "Property \"" + c.title + "\" is set to \"Case\""
                                          : "Property \"" + c.title + "\" is set to password mask");
    }
    // Letter case is ignored, so "upper" passes. A value that is no text is left to
    // CheckValueTypes.
    const json_value& caseValue = c.p["Case"];
    if (c.code == kPropEditString && caseValue.type == json_string &&
        !SameNoCase(caseValue.u.string.ptr, "Lower") &&
        !SameNoCase(caseValue.u.string.ptr, "Upper"))
        c.findings.Warning(caseValue, c.At("Case"),
                           "\"Case\" is \"Lower\" or \"Upper\"; " + Quoted(caseValue.u.string.ptr) +
                               " changes nothing");
}

// Compares the bounds with each other and then the default with each bound that is a number, so
// one bound alone is still checked. A default equal to a bound passes.
void CheckRange(const Context& c) {
    const json_value& minimum = c.p["Minimum"];
    const json_value& maximum = c.p["Maximum"];
    if (!IsOneOf(c.code, {kPropEditSlider, kPropEditSpin})) return;
    if (IsNumber(minimum) && IsNumber(maximum) && NumberOf(minimum) > NumberOf(maximum))
        c.findings.Error(minimum, c.At("Minimum"),
                         "\"Minimum\" " + NumberText(NumberOf(minimum)) + " is above \"Maximum\" " +
                             NumberText(NumberOf(maximum)));
    const json_value& value = c.p["DefaultState"];
    // CheckDefault has already reported a missing default or one that is no integer.
    if (value.type != json_integer) return;
    const double v = double(value.u.integer);
    // Bounds are cut toward zero before the comparison. A "Minimum" of 1.5 becomes 1, so the
    // default 1 passes and 0 is reported; a "Maximum" of 9.9 becomes 9, so 9 passes and 10 is
    // reported. The messages show the bounds as written.
    if (IsNumber(minimum) && v < std::trunc(NumberOf(minimum)))
        c.findings.Error(value, c.At("DefaultState"),
                         "the default " + std::to_string(value.u.integer) +
                             " is below \"Minimum\" " + NumberText(NumberOf(minimum)));
    if (IsNumber(maximum) && v > std::trunc(NumberOf(maximum)))
        c.findings.Error(value, c.At("DefaultState"),
                         "the default " + std::to_string(value.u.integer) +
                             " is above \"Maximum\" " + NumberText(NumberOf(maximum)));
}

// Picks the rule for "DefaultState" by the property's type. A missing value has no place in the
// text, so its finding is put at the property instead. Whether a box is passed matters beyond this
// method: CheckProperties adds the converter's box to those findings that have one.
void CheckDefault(const Context& c) {
    const json_value& value = c.p["DefaultState"];
    const std::string at = c.At("DefaultState");
    const char* kind = JsonTypeName(value);
    const bool present = value.type != json_none;
    switch (c.code) {
    case kPropEditString:
    case kPropEditFile:
    case kPropEditImageFile:
    case kPropEditStringMultiline:
    case kPropEditFolder:
        // A missing default is accepted for these types. The length is counted in bytes, not
        // characters: 4095 passes and 4096 is reported.
        if (present && value.type != json_string)
            c.findings.Error(value, at,
                             "the default must be a text, not " + std::string(kind) +
                                 " (the new object gets an empty text)");
        else if (present && value.u.string.length > kLongestDefault)
            c.findings.Error(value, at,
                             "the default has " + std::to_string(value.u.string.length) +
                                 " bytes; defaults must be shorter than 4096 (this property and "
                                 "every later one get no default)",
                             c.ConverterBox());
        break;
    case kPropEditNumber:
    case kPropColor:
    case kPropEditSlider:
    case kPropEditSpin:
    case kPropEditDirection:
        // These types need a default, and it must be a JSON integer, so 5.0 is refused. The range
        // is tested on the 64-bit value: 2147483647 passes and 2147483648 is reported.
        if (!present)
            c.findings.Error(c.p, c.path,
                             "missing key \"DefaultState\": a " + Quoted(c.typeName) +
                                 " needs an integer default",
                             c.ReaderBox());
        else if (value.type != json_integer)
            c.findings.Error(value, at, "the default must be an integer, not " + std::string(kind),
                             c.ReaderBox());
        else if (value.u.integer < INT32_MIN || value.u.integer > INT32_MAX)
            c.findings.Error(value, at,
                             "the default " + std::to_string(value.u.integer) +
                                 " does not fit in 32 bits",
                             c.ReaderBox());
        break;
    case kPropComboBox:
    case kPropComboBoxButton:
    case kPropComboBoxIcons: {
        const json_value& items = c.p["Items"];
        // Without usable items there is nothing to compare the default with, so the case ends
        // here. For kPropComboBoxIcons that is accepted without a finding.
        if (items.type != json_array || items.Count() == 0) {
            if (c.code != kPropComboBoxIcons)
                c.findings.Error(items.type == json_none ? c.p : items,
                                 items.type == json_none ? c.path : c.At("Items"),
                                 "a combo box needs a non-empty \"Items\" array of texts",
                                 "No Items detected in combobox property " + c.title + ".");
            break;
        }
        // Each item that is no text gets its own finding, and the default is still compared with
        // the remaining ones.
        for (uint32_t i = 0; i < items.Count(); ++i)
            if (items[int32_t(i)].type != json_string)
                c.findings.Error(items[int32_t(i)], Index(c.At("Items"), i),
                                 "an item must be a text, not " +
                                     std::string(JsonTypeName(items[int32_t(i)])) +
                                     " (the list shows an empty line)");
        if (present && value.type != json_string) {
            c.findings.Error(value, at,
                             "the default must be the text of one of the \"Items\", not " +
                                 std::string(kind));
            break;
        }
        // A missing default is compared as an empty text, so it is reported unless one of the
        // items is empty too.
        const std::string chosen = present ? value.u.string.ptr : "";
        bool among = false;
        // The comparison is exact: with the item "Red", the default "red" is reported. The type is
        // tested first because only a text has a string pointer to read.
        for (uint32_t i = 0; i < items.Count(); ++i)
            among = among || (items[int32_t(i)].type == json_string &&
                              chosen == items[int32_t(i)].u.string.ptr);
        if (!among)
            c.findings.Error(
                present ? value : c.p, present ? at : c.path,
                present ? "the default " + Quoted(chosen) + " is not among the \"Items\"" +
                              DidYouMean(chosen,
                                         [&] {
                                             std::vector<std::string> names;
                                             for (uint32_t i = 0; i < items.Count(); ++i)
                                                 names.push_back(AsText(items[int32_t(i)]));
                                             return names;
                                         }())
                        : "missing key \"DefaultState\": the new object's choice "
                          "would be an empty text, which is not among the "
                          "\"Items\"");
        break;
    }
    case kPropSize:
        // The count is tested before the elements are read. Fractions are allowed here, while
        // CheckPresetSizes accepts integers only.
        if (value.type != json_array || value.Count() != 2 || !IsNumber(value[0]) ||
            !IsNumber(value[1]))
            c.findings.Error(
                present ? value : c.p, present ? at : c.path,
                present
                    ? "the default size must be [width, height], two numbers; this is " +
                          (value.type == json_array ? "an array of " + std::to_string(value.Count())
                                                    : std::string(kind))
                    : "missing key \"DefaultState\": a \"Size\" needs "
                      "[width, height]",
                c.ConverterBox());
        break;
    case kPropEditFloat:
    case kPropEditSpinFloat:
        // 1 is json_integer and is refused, 1.0 is json_double and passes. The integer has a
        // message of its own, which shows how to write it: for 3 it suggests 3.0.
        if (value.type != json_double)
            c.findings.Error(present ? value : c.p, present ? at : c.path,
                             !present ? "missing key \"DefaultState\": a " + Quoted(c.typeName) +
                                            " needs a number default such as 1.0"
                             : value.type == json_integer
                                 ? "the default must be written with a fraction (" +
                                       std::to_string(value.u.integer) +
                                       ".0): an integer is not taken for a float"
                                 : "the default must be a number, not " + std::string(kind),
                             c.ReaderBox());
        break;
    case kPropImageList:
        if (present) c.findings.Error(value, at, "an \"Image List\" has no default", c.ReaderBox());
        break;
    case kPropCheckbox:
        // Here the default is required, while "CheckboxDefaultState" may be left out. Both
        // findings carry the same piece of a box.
        if (value.type != json_boolean)
            c.findings.Error(present ? value : c.p, present ? at : c.path,
                             present ? "the default must be true or false, not " + std::string(kind)
                                     : "missing key \"DefaultState\": a \"Checkbox\" needs true "
                                       "or false",
                             "Property " + c.title + ", ID " + std::to_string(c.index) + " (");
        break;
    case kPropText:
    case kPropEditButton:
        // The text is optional, and the finding has no box, so CheckProperties adds none.
        if (present && value.type != json_string)
            c.findings.Error(
                value, at,
                std::string(c.code == kPropText ? "the text shown" : "the button's text") +
                    " must be a text, not " + kind);
        break;
    default:
        // Reached by each type without a case above, folders and groups among them. A new type
        // that does have a value needs its own case, or its default is reported as never read.
        if (present)
            c.findings.Add(Severity::Warning, value, true, at,
                           "a " + Quoted(c.typeName) +
                               " property has no value; its "
                               "\"DefaultState\" is never read");
        break;
    }
}

// Runs for the "Size" type only, and leaves a value that is no array to CheckValueTypes. An empty
// array gives one finding, and the loop then has nothing to do.
void CheckPresetSizes(const Context& c) {
    const json_value& sizes = c.p["PresetSizes"];
    if (c.code != kPropSize || sizes.type != json_array) return;
    if (sizes.Count() == 0)
        c.findings.Error(sizes, c.At("PresetSizes"), "\"PresetSizes\" is empty",
                         "Invalid PresetSizes array in size property " + c.title + ".");
    for (uint32_t i = 0; i < sizes.Count(); ++i) {
        const json_value& pair = sizes[int32_t(i)];
        // The types are tested before the integers are read from the union. [0, 0] passes; [32,
        // 32.0], [32] and [-1, 32] are each reported with their own index.
        if (pair.type == json_array && pair.Count() == 2 && pair[0].type == json_integer &&
            pair[1].type == json_integer && pair[0].u.integer >= 0 && pair[1].u.integer >= 0)
            continue;
        c.findings.Error(pair, Index(c.At("PresetSizes"), i),
                         "a preset size is [width, height], two integers not below 0",
                         "Invalid preset size index " + std::to_string(i) + " in size property " +
                             c.title + ".");
    }
}

std::string LowerCase(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Saved objects find their values by "OldTitle", then by "Title" (case ignored): two
// properties that answer to one title take each other's values. The stored properties
// are grouped by title and by old title first, so each is checked against only those
// that share its words.
void CheckTitles(Findings& findings, const std::vector<Property>& properties) {
    std::unordered_map<std::string, std::vector<size_t>> byTitle, byOldTitle;
    std::vector<std::string> oldTitles(properties.size());
    std::vector<bool> hasOldTitle(properties.size(), false);
    for (size_t i = 0; i < properties.size(); ++i) {
        const Property& p = properties[i];
        if (p.code < 0 || !IsStored(uint16_t(p.code))) continue;
        byTitle[LowerCase(p.title)].push_back(i);
        const json_value& oldTitle = (*p.value)["OldTitle"];
        if (oldTitle.type != json_string) continue;
        oldTitles[i] = oldTitle.u.string.ptr;
        hasOldTitle[i] = oldTitle.u.string.length != 0;
        byOldTitle[LowerCase(oldTitles[i])].push_back(i);
    }
    const std::vector<size_t> none;
    auto among = [&none](const std::unordered_map<std::string, std::vector<size_t>>& map,
                         const std::string& key) -> const std::vector<size_t>& {
        const auto it = map.find(key);
        return it == map.end() ? none : it->second;
    };
    for (size_t i = 0; i < properties.size(); ++i) {
        const Property& a = properties[i];
        if (a.code < 0 || !IsStored(uint16_t(a.code))) continue;
        const std::vector<size_t>& sameTitle = among(byTitle, LowerCase(a.title));
        if (sameTitle.front() < i) {
            const Property& b = properties[sameTitle.front()];
            findings.Error((*a.value)["Title"].type == json_none ? *a.value : (*a.value)["Title"],
                           Member(a.path, "Title"),
                           "the title " + Quoted(a.title) + " is also " + b.path +
                               "'s: saved objects are matched by title, so the two would take "
                               "each other's values");
        }
        if (!hasOldTitle[i]) continue;
        const std::string& old = oldTitles[i];
        const json_value& oldTitle = (*a.value)["OldTitle"];
        // In list order: those whose title is the old title, and those before this one
        // whose old title is the same.
        const std::string key = LowerCase(old);
        const std::vector<size_t>& titled = among(byTitle, key);
        const std::vector<size_t>& alsoOld = among(byOldTitle, key);
        size_t t = 0, o = 0;
        while (t < titled.size() || (o < alsoOld.size() && alsoOld[o] < i)) {
            const bool takeTitled = t < titled.size() && !(o < alsoOld.size() && alsoOld[o] < i &&
                                                           alsoOld[o] < titled[t]);
            const size_t j = takeTitled ? titled[t] : alsoOld[o];
            if (t < titled.size() && titled[t] == j) ++t;
            if (o < alsoOld.size() && alsoOld[o] == j) ++o;
            if (j == i) continue;
            const Property& b = properties[j];
            if (SameNoCase(old, b.title))
                findings.Error(oldTitle, Member(a.path, "OldTitle"),
                               "the old title " + Quoted(old) + " is " + b.path +
                                   "'s title: a saved " + Quoted(old) + " would go to both");
            else
                findings.Error(oldTitle, Member(a.path, "OldTitle"),
                               "the old title " + Quoted(old) + " is also " + b.path +
                                   "'s old title: a saved " + Quoted(old) + " would go to both");
        }
    }
}

} // namespace

void CheckProperties(Findings& findings, const Block& block) {
    const json_value& list = (*block.value)["Properties"];
    if (list.type != json_array) return;
    const std::string base = block.prefix + "Properties";
    const std::vector<std::string> typeNames = PropertyTypeNameList();
    std::unordered_map<std::string, std::string> suggestions;
    std::vector<Property> properties;
    std::vector<const Property*> openFolders;
    properties.reserve(list.Count());
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const json_value& p = list[int32_t(i)];
        const std::string path = Index(base, i);
        properties.push_back(Property{&p, path, -1, AsText(p["Title"])});
        Property& property = properties.back();
        if (p.type == json_string) {
            findings.Error(p, path,
                           "a property must be an object, not a text (the module leaves it out)",
                           "Properties contains a string \"" + std::string(p.u.string.ptr) + "\"");
            continue;
        }
        const json_value& type = p["Type"];
        const std::string typeName = AsText(type);
        if (p.type != json_object) {
            findings.Error(p, path,
                           "a property must be an object, not " + std::string(JsonTypeName(p)) +
                               " (the module leaves it out)",
                           "Property index " + std::to_string(i) + " \"");
            continue;
        }
        if (type.type != json_string) {
            findings.Error(type.type == json_none ? p : type, Member(path, "Type"),
                           type.type == json_none
                               ? "missing key \"Type\" (the module leaves the property out)"
                               : "\"Type\" must be a text naming the type, not " +
                                     std::string(JsonTypeName(type)),
                           "Property index " + std::to_string(i) + " \"");
            continue;
        }
        if (!typeName.empty() && typeName[0] == '!') {
            findings.Error(type, Member(path, "Type"),
                           "the type " + Quoted(typeName) +
                               " is reserved (the module leaves the property out)",
                           "You have specified an invalid Parameter type \"" + typeName + "\"");
            continue;
        }
        if (StartsNoCase(typeName, "Custom")) {
            findings.Warning(type, Member(path, "Type"),
                             "a custom property: the extension converts it itself, and the "
                             "module says so in a box at every load",
                             "Detected a custom property.");
            continue;
        }
        int32_t code = PropertyTypeFromName(typeName.c_str());
        if (code < 0) {
            // One misspelling is often copied to many properties: each is looked up once.
            auto suggestion = suggestions.find(typeName);
            if (suggestion == suggestions.end())
                suggestion = suggestions.emplace(typeName, DidYouMean(typeName, typeNames)).first;
            Finding& finding =
                findings.Error(type, Member(path, "Type"),
                               "unknown property type " + Quoted(typeName) + suggestion->second +
                                   " (the module leaves the property out)",
                               "Property index " + std::to_string(i) + " \"");
            // The editor's size calculation and a new object's conversion trip on it too.
            finding.boxes.push_back("can't understand property type \"" + typeName + "\"");
            finding.boxes.push_back("property " + std::to_string(i) + " (");
            continue;
        }
        property.code = code;
        const Context context{
            findings, p, path, i, uint16_t(code), property.title, PropertyTypeName(uint32_t(code))};
        CheckKeysForType(context);
        CheckValueTypes(context);
        if (code == kPropFolderEnd) {
            if (openFolders.empty())
                findings.Error(p, path, "a \"FolderEnd\" with no \"Folder\" open",
                               "Too many FolderEnd properties! Extra one found at index " +
                                   std::to_string(i) + ".");
            else
                openFolders.pop_back();
            continue;
        }
        if (p["Title"].type == json_none)
            findings.Error(p, path,
                           "missing key \"Title\": the property sheet shows an empty title, and "
                           "saved objects find their values by title");
        if (code == kPropFolder) openFolders.push_back(&property);
        const size_t before = findings.All().size();
        CheckDefault(context);
        // A default the reader refuses leaves the converters without a value as well.
        for (size_t f = before; f < findings.All().size(); ++f)
            if (!findings.All()[f].boxes.empty())
                findings.All()[f].boxes.push_back(context.ConverterBox());
        CheckRange(context);
        CheckPresetSizes(context);
    }
    for (size_t k = 0; k < openFolders.size(); ++k)
        findings.Error(*openFolders[k]->value, openFolders[k]->path,
                       "the \"Folder\" " + Quoted(openFolders[k]->title) + " has no \"FolderEnd\"",
                       k + 1 == openFolders.size()
                           ? "There was a Folder [" + openFolders[k]->title + "]"
                           : "");
    CheckTitles(findings, properties);
}

} // namespace LintChecks
} // namespace Mfxhost
