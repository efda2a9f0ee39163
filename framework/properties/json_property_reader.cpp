// JSONPropertyReader: defaults from the definition, in their stored form.
#include "framework/properties/json_property_reader.h"

#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kestrune {
namespace Properties {

namespace {

// Process-wide default slots, little-endian as stored; each read overwrites them.
uint8_t integerSlot[4];
// A Size default fills both halves, the first array element at byte 0 and the second at byte 4: 32
// and 16 are stored as 20 00 00 00 10 00 00 00.
uint8_t sizeSlot[8];
uint8_t floatSlot[4];
// A count of zero with no identifiers after it, which StoredImages reads back as an empty list.
const uint8_t imageCountSlot[2] = {0, 0};

// The entry's "Title" text, or "<missing title>".
std::u16string TitleOf(const json_value& entry) {
    const json_value& title = entry["Title"];
    // A missing title and one of another type, such as a number, both take the placeholder; an
    // empty string is still a string and does not.
    if (title.type != json_string) return u"<missing title>";
    return Utf8ToWide(title.u.string.ptr, title.u.string.length);
}

} // namespace

JSONPropertyReader& TheJSONPropertyReader() {
    // Built on the first call and kept for the life of the process, so the context of one upgrade
    // stays in it until the next Initialise replaces it.
    static JSONPropertyReader reader;
    return reader;
}

void JSONPropertyReader::Initialise(UpgradeContext& context_, ReaderResult& result) {
    // Only the address is kept. The context must outlive the reads, and Initialise must come first
    // because both read methods dereference the pointer without testing it.
    context = &context_;
    const json_value& properties = *context->jsonProperties;
    // The limit is inclusive: 1000 properties are accepted, while 1001 match neither this branch
    // nor the next and end with the reader excluded.
    if (properties.type == json_array && properties.Count() <= kMaxJsonProperties) {
        TraceLine(u"JSONPropertyReader: Initialised OK. %u properties.\n", properties.Count());
        result.SetFound(nullptr, 0, nullptr, -1);
        return;
    }
    // A definition without "Properties" is a valid one with nothing in it. Initialising succeeds,
    // and a later read of any index gets the error from EntryAt, whose count is then 0.
    if (properties.type == json_none) {
        TraceLine(u"JSONPropertyReader: No Properties item. Going to initialize with 0 "
                  u"properties.\n");
        TraceLine(u"JSONPropertyReader: Initialised OK. %u properties.\n", 0u);
        result.SetFound(nullptr, 0, nullptr, -1);
        return;
    }
    ErrorBox(u"Property error",
             u"JSONPropertyReader: Properties is the wrong type, expected an array.\n");
    result.kind = Excluded;
}

namespace {

// Adds one line to the reset list and counts it. It is called only where a default is really
// handed out, so errors, delegated properties and types without a value leave the list alone.
void RecordReset(UpgradeContext& context, const json_value& entry) {
    const json_value& title = entry["Title"];
    // The escapes are a bullet in UTF-8. The list is a byte string, so the title's own UTF-8 bytes
    // can be appended to it without conversion.
    context.resetList += "\xE2\x80\xA2 ";
    if (title.type == json_string)
        context.resetList.append(title.u.string.ptr, title.u.string.length);
    else
        context.resetList += "<missing title>";
    context.resetList += '\n';
    ++context.resetCount;
}

// The entry at index, or null after answering the error (texts differ between the two
// questions only by their line end).
const json_value* EntryAt(const UpgradeContext& context, uint32_t index, ReaderResult& result,
                          bool checkbox) {
    const json_value& properties = *context.jsonProperties;
    // Anything but an array counts as empty, so the range check below rejects every index before
    // the array member of the union is touched.
    const uint32_t count = properties.type == json_array ? properties.Count() : 0;
    if (index >= count) {
        result.SetError(checkbox ? u"JSONPropertyReader: no JSON item for property %zu, only %u "
                                   u"items are stored.\n"
                                 : u"JSONPropertyReader: no JSON item for property %zu, only %u "
                                   u"items are stored",
                        static_cast<size_t>(index), count);
        // The result already carries the error here, which is why callers simply return on null.
        return nullptr;
    }
    // Direct access to the element is valid only because index was checked against the count
    // above.
    const json_value& entry = *properties.u.array.values[index];
    if (entry.type != json_object) {
        result.SetError(checkbox ? u"JSDNPropertyReader: Index %zu is not a json_object (but "
                                   u"within Properties array).\n"
                                 : u"JSDNPropertyReader: Index %zu is not a json_object (but "
                                   u"within Properties array)",
                        static_cast<size_t>(index));
        return nullptr;
    }
    return &entry;
}

} // namespace

namespace {

// What one default read needs: the entry, its title for messages and its index.
struct DefaultRead {
    // The members are references, and the title belongs to a local of ReadProperty, so a
    // DefaultRead must not outlive the call that built it.
    UpgradeContext& context;
    const json_value& entry;
    const std::u16string& title;
    size_t id;
    ReaderResult& result;

    // ReadImageListDefault relies on a missing key coming back as json_none to tell "no default"
    // from a default of the wrong type.
    const json_value& DefaultState() const { return entry["DefaultState"]; }
    // "DefaultState" as text; empty when it is not a string.
    const char* DefaultText(uint32_t* length) const {
        const json_value& state = DefaultState();
        *length = state.type == json_string ? state.u.string.length : 0;
        // A default that is not a string becomes an empty text here and not an error, unlike the
        // integer and float readers, which call NoDefault.
        return state.type == json_string ? state.u.string.ptr : "";
    }
    // The error for a "DefaultState" missing or of another kind than the type stores.
    void NoDefault() {
        result.SetError(u"JSONPropertyReader: JSON item %s, ID %zu, language %s has no default "
                        u"value.",
                        title, id, CurrentLanguageName);
    }
    // Hands out a stored default and lists the property as reset to it.
    void Found(const void* data, uint32_t size, void (*release)(const void*)) {
        // A null release means that there is nothing to free: the data is one of the static slots
        // or text inside the definition. Only ReadTextDefault passes a heap copy with its release
        // function.
        RecordReset(context, entry);
        result.SetFound(data, size, release, -1);
    }
};

// A text default, in its own copy, already in the case the definition asks for. A URL
// button stores its default like the other texts: the size of a new object counts it, and
// the sheet shows the value as text.
void ReadTextDefault(DefaultRead& read) {
    uint32_t length = 0;
    const char* text = read.DefaultText(&length);
    if (length >= kLongDefaultBytes)
        TraceLine(u"JSONPropertyReader: Couldn't find end of string for property %s, ID %zu "
                  u"(language %s). Will delegate this property and any further properties.",
                  read.title, read.id, CurrentLanguageName);
    // malloc(0) may return null, which the check below would take for running out of memory, so an
    // empty default still asks for one byte.
    char* copy = static_cast<char*>(std::malloc(length ? length : 1));
    if (!copy) {
        read.result.SetError(u"JSONPropertyReader: out of memory copying the default of %s, ID "
                             u"%zu.",
                             read.title, read.id);
        return;
    }
    // No terminator is added; the length passed to Found is the only mark of where the text ends.
    if (length) std::memcpy(copy, text, length);
    const char* caseName = AsText(read.entry["Case"]);
    // With any other "Case" value, or none, both flags stay false and the loop changes nothing.
    const bool lower = EqualsNoCase(caseName, "Lower");
    const bool upper = EqualsNoCase(caseName, "Upper");
    for (uint32_t k = 0; k < length; ++k) {
        // Only ASCII letters are shifted, 'A' (65) to 'a' (97). Bytes of multi-byte UTF-8
        // characters are all 128 or above, so they match neither range and the text stays valid
        // and of the same length.
        if (lower && copy[k] >= 'A' && copy[k] <= 'Z') copy[k] = static_cast<char>(copy[k] + 32);
        if (upper && copy[k] >= 'a' && copy[k] <= 'z') copy[k] = static_cast<char>(copy[k] - 32);
    }
    // The copy now goes out with FreeHeapCopy as its release, so it must not be freed here.
    read.Found(copy, length, &FreeHeapCopy);
}

void ReadIntegerDefault(DefaultRead& read) {
    const json_value& defaultState = read.DefaultState();
    // The JSON type must be integer: 5 is accepted, while 5.0 parses as a double and gets the
    // missing-default error.
    if (defaultState.type != json_integer) {
        read.NoDefault();
        return;
    }
    // JSON integers are 64-bit here. The check comes before the narrowing cast, which would
    // otherwise turn 4294967297 into 1 without notice.
    if (defaultState.u.integer < INT32_MIN || defaultState.u.integer > INT32_MAX) {
        read.result.SetError(u"JSONPropertyReader: JSON item %s, ID %zu, language %s has default "
                             u"value that can't be stored in 32-bit int (value is %lld).",
                             read.title, read.id, CurrentLanguageName,
                             static_cast<long long>(defaultState.u.integer));
        return;
    }
    // Negative values keep their two's complement bits: -1 is stored as FF FF FF FF.
    StoreU32(integerSlot, static_cast<uint32_t>(static_cast<int32_t>(defaultState.u.integer)));
    read.Found(integerSlot, 4, nullptr);
}

// The chosen item's text as the definition writes it; without "Items" another reader may
// know better.
void ReadComboDefault(DefaultRead& read) {
    // Only the presence of an "Items" array is tested. The default text is not compared with the
    // items in it.
    if (read.entry["Items"].type != json_array) {
        TraceLine(u"JSONPropertyReader: Can't find Items for JSON item %s, ID %zu, language "
                  u"%s. Passing onto next converter.",
                  read.title, read.id, CurrentLanguageName);
        read.result.kind = PassOn;
        return;
    }
    uint32_t length = 0;
    const char* text = read.DefaultText(&length);
    if (length >= kLongDefaultBytes)
        TraceLine(u"JSONPropertyReader: Couldn't find end of string for JSON item %s, ID %zu, "
                  u"language %s. Will pass on this property and any further properties.",
                  read.title, read.id, CurrentLanguageName);
    // The text is not copied: the pointer leads into the parsed definition, which must stay alive
    // while the result is in use. An empty default is handed out as null with size 0.
    read.Found(length ? text : nullptr, length, nullptr);
}

void ReadSizeDefault(DefaultRead& read) {
    const json_value& defaultState = read.DefaultState();
    // Exactly two elements are required; an array of one or three is refused like a missing
    // default.
    if (defaultState.type == json_array && defaultState.Count() == 2) {
        StoreU32(sizeSlot, static_cast<uint32_t>(IntegerKey(defaultState[0], true)));
        StoreU32(sizeSlot + 4, static_cast<uint32_t>(IntegerKey(defaultState[1], true)));
        read.Found(sizeSlot, 8, nullptr);
        return;
    }
    TraceLine(u"JSONPropertyReader: Couldn't read default state for JSON item %s, ID %zu, "
              u"language %s. Erroring.",
              read.title, read.id, CurrentLanguageName);
    // Unlike the integer and float readers, this one sets no error text in the result; the reason
    // appears only in the trace.
    read.result.kind = Excluded;
}

void ReadFloatDefault(DefaultRead& read) {
    const json_value& defaultState = read.DefaultState();
    // Only a number that parses as a double is taken, so a default of one has to be written 1.0
    // and not 1.
    if (defaultState.type != json_double) {
        read.NoDefault();
        return;
    }
    // The definition holds a double and the entry a 32-bit float, so precision is lost here. The
    // bits then go through an integer to fix the byte order: 1.5 is 3FC00000 and is stored as 00
    // 00 C0 3F.
    const float value = static_cast<float>(defaultState.u.dbl);
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    StoreU32(floatSlot, bits);
    read.Found(floatSlot, 4, nullptr);
}

// A new image list is empty; a default in the definition is a mistake in it.
void ReadImageListDefault(DefaultRead& read) {
    // Any value at all is refused, even an empty array.
    if (read.DefaultState().type != json_none) {
        read.result.SetError(u"JSONPropertyReader: JSON item %s, ID %zu, language %s has a "
                             u"default value, and shouldn't have one.",
                             read.title, read.id, CurrentLanguageName);
        return;
    }
    read.Found(imageCountSlot, kEmptyImageListBytes, nullptr);
}

} // namespace

// Finds the entry, then lets the type table choose the reader for its kind of value. Each branch
// leaves its answer in result: found, an error, excluded or passed on.
void JSONPropertyReader::ReadProperty(uint32_t index, ReaderResult& result) {
    const json_value* found = EntryAt(*context, index, result, false);
    if (!found) return;
    // Kept in a named local because DefaultRead stores only a reference to it.
    const std::u16string title = TitleOf(*found);
    DefaultRead read{*context, *found, title, index, result};
    const uint16_t t = PropertyTypeCodeOf(*found);
    const PropertyTypeInfo* info = PropertyTypeInfoOf(t);

    // A type code without a table row is treated as Other and so is passed on.
    switch (info ? info->value : PropertyValue::Other) {
    case PropertyValue::None:
        TraceLine(u"JSDNPropertyReader: Got static type %i (%hs) for property title %s, ID %zu. "
                  u"Storing just metadata.\n",
                  static_cast<int32_t>(t), PropertyTypeName(t), title, read.id);
        // Found without data: the property is complete as it is, and it is not added to the reset
        // list because no value was reset.
        result.SetFound(nullptr, 0, nullptr, -1);
        return;
    case PropertyValue::Text:
        return ReadTextDefault(read);
    case PropertyValue::Integer:
        return ReadIntegerDefault(read);
    case PropertyValue::ComboItem:
        return ReadComboDefault(read);
    case PropertyValue::Size:
        return ReadSizeDefault(read);
    case PropertyValue::Float:
        return ReadFloatDefault(read);
    case PropertyValue::ImageList:
        return ReadImageListDefault(read);
    // Fonts have no default form here and share the path of unknown types: a trace line, then on
    // to the next reader.
    case PropertyValue::Font:
    case PropertyValue::Other:
        break;
    }
    if (t == kPropCustom)
        TraceLine(u"JSONPropertyReader: Custom property name %s, ID %zu, language %s, type ID %d. "
                  u"Passing on, hopefully to user converter.\n",
                  title, read.id, CurrentLanguageName, static_cast<int32_t>(t));
    else
        TraceLine(u"JSONPropertyReader: Property ID %zu, name %s, language %s, type ID %u. "
                  u"Delegating.\n",
                  read.id, title, CurrentLanguageName, static_cast<uint32_t>(t));
    result.kind = PassOn;
}

void JSONPropertyReader::ReadPropertyCheckbox(uint32_t index, ReaderResult& result) {
    const json_value* found = EntryAt(*context, index, result, true);
    if (!found) return;
    const json_value& entry = *found;
    const std::u16string title = TitleOf(entry);

    // A plain checkbox takes its state from "DefaultState", where other types keep their value.
    // The other types use "CheckboxDefaultState" for their box, handled further down.
    if (PropertyTypeCodeOf(entry) == kPropCheckbox) {
        const json_value& state = entry["DefaultState"];
        // Only true and false count; a 1 or a "true" in quotes is an error.
        if (state.type != json_boolean) {
            result.SetError(u"JSONPropertyReader: DefaultState is not set for checkbox property. "
                            u"Property %s, ID %zu (language %s). Erroring.\n",
                            title, static_cast<size_t>(index), CurrentLanguageName);
            return;
        }
        RecordReset(*context, entry);
        // A checkbox has no value bytes, so the state travels in the last argument alone, as 1 or
        // 0.
        result.SetFound(nullptr, 0, nullptr, state.u.boolean ? 1 : 0);
        return;
    }

    const json_value& state = entry["CheckboxDefaultState"];
    // A missing key means that the property has no box and is passed on, while a key of the wrong
    // type is an error below. The two cases must stay apart.
    if (state.type == json_none) {
        TraceLine(u"JSONPropertyReader: Property %s, ID %u (language %s) is not a "
                  u"checkbox-related property. Delegating.\n",
                  title, index, CurrentLanguageName);
        result.kind = PassOn;
        return;
    }
    if (state.type != json_boolean) {
        result.SetError(u"JSONPropertyReader: the CheckboxDefaultState is not set for property "
                        u"with checkbox flag. Property %s, ID %u (language %s). Erroring.\n",
                        title, index, CurrentLanguageName);
        return;
    }
    RecordReset(*context, entry);
    result.SetFound(nullptr, 0, nullptr, state.u.boolean ? 1 : 0);
}

} // namespace Properties
} // namespace Kestrune
