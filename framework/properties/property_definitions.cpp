// BuildPropertyDefinitions: the host's property table and the two layout hashes, from the
// "Properties" of the language in use.
#include "framework/properties/property_definitions.h"

#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/language.h"
#include "framework/definition/sdk.h"
#include "framework/properties/property_types.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Kestrune {

// Everything the table points at lives here until the framework object goes.
struct PropertyDefinitionStore {
    // The SDK holds a raw pointer to this vector's data, so it must not grow or shrink once
    // BuildPropertyDefinitions has published it.
    std::vector<HostPropertyEntry> table; // ends with the all-zero row
    // Rows carry bare pointers to these blocks and never free them; the destructor frees them all
    // together. A row can therefore be copied without any question of ownership.
    std::vector<void*> allocations;       // malloc'd texts and parameters

    PropertyDefinitionStore() = default;
    // A copy would hold the same pointers and free them a second time.
    PropertyDefinitionStore(const PropertyDefinitionStore&) = delete;
    PropertyDefinitionStore& operator=(const PropertyDefinitionStore&) = delete;
    ~PropertyDefinitionStore() {
        for (void* p : allocations)
            std::free(p);
    }

    // Takes ownership of p; throws bad_alloc for a failed allocation.
    template <typename T> T* Keep(T* p) {
        // Turning null into bad_alloc here spares the callers a check per allocation;
        // BuildPropertyDefinitions catches it in one place.
        if (!p) throw std::bad_alloc();
        // push_back may itself need memory. Until it succeeds the destructor doesn't know about p,
        // so p has to be freed here before the exception goes on.
        try {
            allocations.push_back(p);
        } catch (...) {
            std::free(p);
            throw;
        }
        return p;
    }
    const char16_t* Text(const json_value& value) { return Keep(Utf8ToWideAlloc(AsText(value))); }
    // calloc zeroes the block, and the list builders depend on it: they allocate extra elements
    // and leave them untouched as terminators.
    template <typename T> T* Array(size_t count) {
        return Keep(static_cast<T*>(std::calloc(count, sizeof(T))));
    }
};

uint32_t Fnv1a(const void* bytes, size_t length) {
    uint32_t hash = kFnvOffsetBasis;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        // The xor comes before the multiplication, as FNV-1a defines it; swapping the two changes
        // every hash. Bytes are read unsigned, so UTF-8 bytes above 127 are not sign-extended.
        // Zero length returns kFnvOffsetBasis.
        hash ^= p[i];
        hash *= 0x01000193u;
    }
    return hash;
}

const json_value& CurrentProperties() {
    return CurrentLanguage()["Properties"];
}

const json_value* PropertyInLanguageBlock(uint32_t k, uint32_t index) {
    const json_value* block = LanguageBlockInTitleOrder(k);
    if (!block) return nullptr;
    return &(*block)["Properties"][static_cast<int32_t>(index)];
}

int32_t ComboItemPosition(const json_value& element, const char* text, uint32_t length) {
    const json_value& items = element["Items"];
    if (items.type != json_array) return -1;
    for (uint32_t k = 0; k < items.Count(); ++k) {
        const json_value& item = *items.u.array.values[k];
        if (item.type == json_string && item.u.string.length == length &&
            (length == 0 || std::memcmp(item.u.string.ptr, text, length) == 0))
            return static_cast<int32_t>(k);
    }
    return -1;
}

int32_t SavedComboItemPosition(const json_value& element, uint32_t index, const char* text,
                               uint32_t length) {
    int32_t position = ComboItemPosition(element, text, length);
    for (uint32_t k = 1; position < 0; ++k) {
        const json_value* other = PropertyInLanguageBlock(k, index);
        if (!other) return -1;
        position = ComboItemPosition(*other, text, length);
    }
    return static_cast<uint32_t>(position) < element["Items"].Count() ? position : -1;
}

// Counts JSON elements, including those Build leaves out of the table, so it can exceed the number
// of rows. Anything but an array counts as 0.
uint32_t CurrentPropertyCount() {
    const json_value& properties = CurrentProperties();
    return properties.type == json_array ? properties.Count() : 0;
}

// An unknown type name has no rules and answers false, so HashProperties still includes such an
// element.
bool IsTitleLessType(const char* typeName) {
    const PropertyTypeInfo* rules = PropertyTypeRulesFor(typeName);
    return rules && !rules->hasTitle;
}

// Tests in the same order as Build: the reserved '!' names, then the Custom prefix, then the known
// names. 0 stands for everything without a usable code. Unlike the hash code Build makes, a custom
// property here gives the fixed kPropCustom whatever its position.
uint16_t PropertyTypeCodeOf(const json_value& element) {
    if (element.type != json_object) return 0;
    const char* type = AsText(element["Type"]);
    if (type[0] == '!') return 0;
    if (StartsWithNoCase(type, "Custom")) return kPropCustom;
    const int32_t code = PropertyTypeFromName(type);
    return code < 0 ? 0 : static_cast<uint16_t>(code);
}

// jsonIndex is the position in "Properties", not a row of the table; the two drift apart once an
// element has been left out.
uint16_t PropertyTypeCode(uint32_t jsonIndex) {
    const json_value& properties = CurrentProperties();
    if (properties.type != json_array || jsonIndex >= properties.Count()) return 0;
    return PropertyTypeCodeOf(*properties.u.array.values[jsonIndex]);
}

// Integers keep their low 32 bits, so 3000000000 becomes -1294967296. Doubles count only when
// numbers is true and are clamped instead: 3e9 gives INT32_MAX. Any other type, a missing key
// included, gives 0.
int32_t IntegerKey(const json_value& value, bool numbers) {
    if (value.type == json_integer)
        return static_cast<int32_t>(static_cast<uint32_t>(value.u.integer));
    if (numbers && value.type == json_double) {
        const double d = value.u.dbl;
        // NaN fails both range comparisons below and would reach the cast, which is undefined for
        // it. The range tests guard the cast in the same way; what remains is cut toward zero, so
        // -2.9 gives -2.
        if (std::isnan(d)) return 0;
        if (d >= 2147483647.0) return INT32_MAX;
        if (d <= -2147483648.0) return INT32_MIN;
        return static_cast<int32_t>(d);
    }
    return 0;
}

namespace {} // namespace

std::u16string WideText(const json_value& value) {
    // Uses the length stored with the JSON string, whereas Wide measures up to the first 0 byte.
    return value.type == json_string ? Utf8ToWide(value.u.string.ptr, value.u.string.length)
                                     : std::u16string();
}

namespace {

std::u16string Wide(const char* text) {
    return Utf8ToWide(text, std::strlen(text));
}

const char16_t* const kParserTitle = u"Kestrune JSON property parser";
const char16_t* const kPropertyTitle = u"Kestrune JSON property";

void AddMaxLength(PropertyDefinitionStore& store, HostPropertyEntry& entry,
                  const json_value& element) {
    const json_value& maxLength = element["MaxLength"];
    // Without an integer MaxLength createParam stays null, and Build then leaves
    // kPropOptionParameter off.
    if (maxLength.type != json_integer) return;
    int32_t* param = store.Array<int32_t>(1);
    *param = IntegerKey(maxLength, false);
    entry.createParam = param;
}

void AddItems(PropertyDefinitionStore& store, HostPropertyEntry& entry, const json_value& element) {
    const json_value& items = element["Items"];
    if (items.type != json_array || items.Count() == 0)
        ErrorBox(kPropertyTitle, u"No Items detected in combobox property %s.",
                 Wide(AsText(element["Title"])));
    // A missing or empty "Items" is reported but doesn't stop the row: it gets a list of two
    // nulls, so createParam still points at a well-formed empty list.
    const uint32_t count = items.type == json_array ? items.Count() : 0;
    // A first null, the items, a closing null.
    const char16_t** list = store.Array<const char16_t*>(static_cast<size_t>(count) + 2);
    // Items go in from slot 1; the outer nulls come from calloc. For ["A", "B"] the four slots are
    // null, "A", "B", null.
    for (uint32_t k = 0; k < count; ++k)
        list[k + 1] = store.Text(*items.u.array.values[k]);
    entry.createParam = list;
}

void AddPresetSizes(PropertyDefinitionStore& store, HostPropertyEntry& entry,
                    const json_value& element) {
    const json_value& presets = element["PresetSizes"];
    // Preset sizes are optional, so a missing key passes silently; a key that is present but not a
    // filled array is reported and leaves createParam null.
    if (presets.type == json_none) return;
    const std::u16string title = Wide(AsText(element["Title"]));
    if (presets.type != json_array || presets.Count() == 0) {
        ErrorBox(kPropertyTitle, u"Invalid PresetSizes array in size property %s.", title);
        return;
    }
    const uint32_t count = presets.Count();
    // One pair more than there are presets, left at 0, 0 as the end mark. [[320, 200], [640, 480]]
    // becomes 320, 200, 640, 480, 0, 0.
    int32_t* pairs = store.Array<int32_t>((static_cast<size_t>(count) + 1) * 2);
    for (uint32_t k = 0; k < count; ++k) {
        const json_value& pair = *presets.u.array.values[k];
        const int32_t width = IntegerKey(pair[0], false);
        const int32_t height = IntegerKey(pair[1], false);
        // A bad pair is only reported. It is stored all the same, with 0 for a part that isn't an
        // integer, so later presets keep their positions.
        if (pair.type != json_array || pair.Count() != 2 || pair[0].type != json_integer ||
            pair[1].type != json_integer || width < 0 || height < 0)
            ErrorBox(kPropertyTitle, u"Invalid preset size index %d in size property %s.",
                     static_cast<int32_t>(k), title);
        pairs[k * 2] = width;
        pairs[k * 2 + 1] = height;
    }
    entry.createParam = pairs;
}

// Only warns: the rows of these types get neither the case bits nor the password bit, whatever the
// element says.
void WarnTextOptions(const json_value& element, const char* type) {
    const std::u16string title = Wide(AsText(element["Title"]));
    if (element["Case"].type != json_none)
        WarningBox(kPropertyTitle,
                   u"Property \"%s\" is set to \"Case\"=\"%hs\", but that won't work with "
                   u"property type %hs.",
                   title, AsText(element["Case"]), type);
    if (element["Password"].type != json_none)
        WarningBox(kPropertyTitle,
                   u"Property \"%s\" is set to password mask, but that won't work with property "
                   u"type %hs.",
                   title, type);
}

// Appends a lower-cased copy of the ASCII letters of a title.
void AppendLowered(std::string& out, const json_value& title) {
    const char* text = AsText(title);
    // The length comes from the JSON string, and a title that isn't a string adds nothing.
    const size_t length = title.type == json_string ? title.u.string.length : 0;
    for (size_t k = 0; k < length; ++k) {
        const char c = text[k];
        // Lowered by hand instead of with tolower, so the result doesn't depend on the locale and
        // the hash stays the same on every machine. Bytes outside A to Z, UTF-8 sequences
        // included, pass unchanged.
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
}

// The option bits every value type takes from its element.
uint32_t CommonOptions(const json_value& element) {
    uint32_t options = 0;
    // The mere presence of the key counts: "CheckboxDefaultState": false still gives the property
    // a checkbox. The other options need a value that AsBoolean takes as true.
    if (element["CheckboxDefaultState"].type != json_none) options |= kPropOptionCheckbox;
    if (AsBoolean(element["Bold"])) options |= kPropOptionBold;
    if (AsBoolean(element["Removable"])) options |= kPropOptionRemovable;
    if (AsBoolean(element["Renameable"])) options |= kPropOptionRenameable;
    if (AsBoolean(element["Moveable"])) options |= kPropOptionMoveable;
    if (AsBoolean(element["List"])) options |= kPropOptionList;
    if (AsBoolean(element["SingleSelect"])) options |= kPropOptionSingleSelect;
    return options;
}

// What a row of this type adds to the common part: its own options and creation parameter;
// a Folder opens a level that a FolderEnd must close.
void AddTypeParts(PropertyDefinitionStore& store, HostPropertyEntry& entry,
                  const json_value& element, int32_t code, std::vector<std::string>& openFolders) {
    switch (code) {
    case kPropFolder:
        // The title is kept only for Build's closing message about a folder left open.
        openFolders.emplace_back(AsText(element["Title"]));
        break;
    case kPropEditButton:
        if (element["DefaultState"].type == json_string)
            entry.createParam = store.Text(element["DefaultState"]);
        break;
    case kPropEditString: {
        const char* caseName = AsText(element["Case"]);
        if (EqualsNoCase(caseName, "Lower")) entry.options |= kPropOptionLowerCase;
        if (EqualsNoCase(caseName, "Upper")) entry.options |= kPropOptionUpperCase;
        if (AsBoolean(element["Password"])) entry.options |= kPropOptionPassword;
        AddMaxLength(store, entry, element);
        break;
    }
    case kPropEditStringMultiline:
    case kPropEditFolder:
        WarnTextOptions(element, PropertyTypeName(code));
        AddMaxLength(store, entry, element);
        break;
    case kPropComboBox:
    case kPropComboBoxButton:
        AddItems(store, entry, element);
        break;
    case kPropSize:
        AddPresetSizes(store, entry, element);
        break;
    case kPropCheckbox:
        // A checkbox property gets this bit from its type, even without the "CheckboxDefaultState"
        // key that CommonOptions looks for.
        entry.options |= kPropOptionCheckbox;
        break;
    case kPropEditSlider:
    case kPropEditSpin: {
        // Minimum first, then Maximum. Fractional limits are accepted and cut toward zero, so a
        // Maximum of 1.5 is stored as 1; a missing limit is 0.
        int32_t* range = store.Array<int32_t>(2);
        range[0] = IntegerKey(element["Minimum"], true);
        range[1] = IntegerKey(element["Maximum"], true);
        entry.createParam = range;
        break;
    }
    default:
        break;
    }
}

// The two layout hashes over the elements that store a title: their lower-cased titles
// with the codes the table gave them, and the codes alone.
void HashProperties(Tarn::SDK& sdk, const json_value& properties,
                    const std::vector<uint32_t>& hashCodes) {
    std::string titlesAndTypes, types;
    // hashCodes has one code per JSON element and is empty when "Properties" isn't an array, so
    // the array member of the union is never read for another type.
    for (uint32_t i = 0; i < hashCodes.size(); ++i) {
        const json_value& element = *properties.u.array.values[i];
        // Being left out of the table doesn't exclude an element from the hashes: unless its type
        // is title-less, it takes part with code 0.
        if (IsTitleLessType(AsText(element["Type"]))) continue;
        const std::string code = std::to_string(hashCodes[i]);
        AppendLowered(titlesAndTypes, element["Title"]);
        // If the titles "Speed" and "Gap" had the codes 7 and 9, the strings would be "speed|7 |
        // gap|9 | " and "7|9|". The separators and spaces are part of the hashed bytes, so any
        // change to them changes the hash of an unchanged layout.
        titlesAndTypes += "|" + code + " | ";
        types += code + "|";
    }
    sdk.hashTitlesAndTypes = Fnv1a(titlesAndTypes.data(), titlesAndTypes.size());
    sdk.hashTypes = Fnv1a(types.data(), types.size());
}

// Makes one pass over the JSON elements, appending a row for each usable one, then closes the
// table and hashes. Faulty elements are reported and skipped, so one of them doesn't cost the
// whole table. Only running out of memory ends the pass early, through bad_alloc.
void Build(Tarn::SDK& sdk, PropertyDefinitionStore& store) {
    const json_value& properties = CurrentProperties();
    const uint32_t count = properties.type == json_array ? properties.Count() : 0;
    // The code each JSON element gives the hashes: hostType mod 1000 of the row made from
    // that element, 0 for an element the table leaves out.
    std::vector<uint32_t> hashCodes(count, 0);
    // Used as a stack: AddTypeParts pushes at a Folder, a FolderEnd pops the latest.
    std::vector<std::string> openFolders;

    for (uint32_t i = 0; i < count; ++i) {
        const json_value& element = *properties.u.array.values[i];
        if (element.type == json_string) {
            ErrorBox(kParserTitle,
                     u"Properties contains a string \"%s\" instead of an object. Multiple "
                     u"categories of properties not currently implemented. (%s)",
                     Wide(element.u.string.ptr), CurrentLanguageName);
            continue;
        }
        const char* type = AsText(element["Type"]);
        if (type[0] == '!') {
            ErrorBox(kParserTitle,
                     u"You have specified an invalid Parameter type \"%s\". These types are "
                     u"reserved. (%s)",
                     Wide(type), CurrentLanguageName);
            continue;
        }
        // The row this element will get, which falls behind i after each skipped element: if
        // element 1 is unrecognised, element 2 becomes row 1. propId is based on this number, so
        // propId - kPropIdBase leads back to the row.
        const uint32_t tableIndex = static_cast<uint32_t>(store.table.size());
        HostPropertyEntry entry{};
        // Tested before the name lookup because only the prefix matters; whatever follows "Custom"
        // is ignored.
        if (StartsWithNoCase(type, "Custom")) {
            InfoBox(kParserTitle, u"Detected a custom property.");
            entry.propId = kPropIdBase + tableIndex;
            // Uses the JSON position i, not the row: element 3 gets 30, whatever was skipped
            // before it. Moving a custom property therefore changes its code and with it both
            // hashes, unless its type is title-less.
            entry.hostType = 27 + i;
            hashCodes[i] = entry.hostType % kHostTypeBase;
            store.table.push_back(entry);
            continue;
        }
        if (EqualsNoCase(type, "FolderEnd")) {
            // A FolderEnd has a fixed propId and a hostType without kHostTypeBase, unlike the
            // value types below. It still occupies a row, so the tableIndex of later properties
            // counts it.
            entry.propId = kPropIdFolderEnd;
            entry.hostType = kPropFolderEnd;
            hashCodes[i] = kPropFolderEnd;
            // An extra FolderEnd is reported but keeps its row; the emptiness test is needed
            // because pop_back on an empty vector is undefined.
            if (openFolders.empty())
                ErrorBox(kParserTitle,
                         u"Too many FolderEnd properties! Extra one found at index %i.",
                         static_cast<int32_t>(i));
            else
                openFolders.pop_back();
            store.table.push_back(entry);
            continue;
        }
        const int32_t code = PropertyTypeFromName(type);
        // Skipped without a row; its hash code remains the 0 it was initialised with.
        if (code < 0) {
            ErrorBox(kParserTitle,
                     u"Property index %zu \"%s\" has an unrecognised property type \"%s\" in the "
                     u"JSON (under %s language).\nCheck your spelling of the \"Type\" Parameter.",
                     static_cast<size_t>(i), Wide(AsText(element["Title"])), Wide(type),
                     CurrentLanguageName);
            continue;
        }

        entry.propId = kPropIdBase + tableIndex;
        entry.hostType = kHostTypeBase + static_cast<uint32_t>(code);
        // The bare code, without the base that hostType carries.
        hashCodes[i] = static_cast<uint32_t>(code);
        entry.options = CommonOptions(element);
        entry.nameText = store.Text(element["Title"]);
        entry.infoText = store.Text(element["Info"]);
        AddTypeParts(store, entry, element, code, openFolders);

        // Must follow AddTypeParts, which is what sets createParam. The bit tells that the pointer
        // is filled.
        if (entry.createParam) entry.options |= kPropOptionParameter;
        store.table.push_back(entry);
    }
    // Appended even when there are no properties, so the published table always has at least its
    // end row and data() is never null.
    store.table.push_back(HostPropertyEntry{});

    // Names only the innermost folder left open, even when several are. The table is kept
    // regardless.
    if (!openFolders.empty())
        ErrorBox(u"JSON verification error",
                 u"There was a Folder [%hs] that does not have a FolderEnd property.",
                 openFolders.back());

    // Comes after the loop because it needs every element's code. If Build runs out of memory
    // before this, the SDK keeps its earlier hashes.
    HashProperties(sdk, properties, hashCodes);
}

} // namespace

// EdittimeProperties points into the store, so both pointers are cleared together. Calling this
// again, or before anything was built, does nothing, since deleting null is harmless.
void FreePropertyDefinitions(Tarn::SDK& sdk) {
    delete sdk.PropertyStore;
    sdk.PropertyStore = nullptr;
    sdk.EdittimeProperties = nullptr;
}

void BuildPropertyDefinitions() {
    // Does nothing while there is no SDK object.
    if (Tarn::SDKPointer) BuildPropertyDefinitions(*Tarn::SDKPointer);
}

void BuildPropertyDefinitions(Tarn::SDK& target) {
    Tarn::SDK* sdk = &target;
    // The old table goes first, so a failed build leaves the SDK with no table instead of one for
    // the previous language. Pointers taken from the old table are invalid from here on.
    FreePropertyDefinitions(*sdk);
    // nothrow, so a store that can't be made ends in the same message as a bad_alloc from Build.
    PropertyDefinitionStore* store = new (std::nothrow) PropertyDefinitionStore();
    bool built = false;
    if (store) {
        try {
            Build(*sdk, *store);
            built = true;
        } catch (const std::bad_alloc&) {
            // Answered below, as when the store itself could not be made.
        }
    }
    if (!built) {
        // Frees what a partial build had gathered, since Keep recorded each block as it was made;
        // a null store is fine here too.
        delete store;
        ErrorBox(u"Property error", u"Ran out of memory while building the property table.");
        return;
    }
    // Published only after Build is done: the vector moves its rows as it grows, so data() taken
    // any earlier could dangle. The SDK owns the store from here until FreePropertyDefinitions.
    sdk->PropertyStore = store;
    sdk->EdittimeProperties = store->table.data();
}

} // namespace Kestrune
