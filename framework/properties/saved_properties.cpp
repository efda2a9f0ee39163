// Saved properties at run time: the title's element in the definition, its entry among
// the saved ones, and the definition's default (through the default value reader) when
// the entry cannot give the value.
#include "framework/properties/saved_properties.h"

#include "framework/base/diagnostics.h"
#include "framework/json/json.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/json_property_reader.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"

#include <cstring>

namespace Tarn {

namespace {

using Kestrune::EditDataView;
using Kestrune::json_value;
namespace Properties = Kestrune::Properties;

// The values index kReadNames and kZeroNames, so a new kind needs an entry at the same position in
// both, besides its cases in Fits and Decode.
enum class Want { Integer, Float, Text, Checked, ComboIndex };

const char* const kReadNames[] = {"Integer", "Float", "Text", "Checked", "ComboIndex"};
// These texts describe for the log what a default-built Answer holds; the two have to change
// together.
const char16_t* const kZeroNames[] = {u"0", u"0.0", u"an empty text", u"false", u"item 0"};

// One read fills only the field that belongs to its Want, and the others keep their zero values.
struct Answer {
    int32_t integer = 0; // Integer, ComboIndex
    float real = 0;
    std::u16string text;
    bool checked = false;
};

char LowerAscii(char c) {
    // Only A to Z are folded. The bytes of a multi-byte UTF-8 character pass unchanged, so "É" and
    // "é" count as different titles.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameTitle(const char* a, size_t aLength, const char* b, size_t bLength) {
    // Lengths are passed and compared first because a title inside a saved entry is bounded by its
    // length and not by a terminator.
    if (aLength != bLength) return false;
    for (size_t i = 0; i < aLength; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

constexpr uint32_t kComboKind = 1003;

// What a stored value is, so that an entry saved under another type of the same kind
// (Edit spin for Editbox Number) still reads; every other code is a kind of its own.
uint32_t ValueKind(uint32_t code) {
    switch (code) {
    case Kestrune::kPropEditNumber:
    case Kestrune::kPropColor:
    case Kestrune::kPropEditSlider:
    case Kestrune::kPropEditSpin:
    case Kestrune::kPropEditDirection:
        return 1000;
    case Kestrune::kPropEditFloat:
    case Kestrune::kPropEditSpinFloat:
        return 1001;
    case Kestrune::kPropEditString:
    case Kestrune::kPropEditFile:
    case Kestrune::kPropEditImageFile:
    case Kestrune::kPropEditStringMultiline:
    case Kestrune::kPropEditFolder:
    case Kestrune::kPropUrlButton:
        return 1002;
    case Kestrune::kPropComboBox:
    case Kestrune::kPropComboBoxButton:
    case Kestrune::kPropComboBoxIcons:
        return kComboKind;
    default:
        return code;
    }
}

bool Fits(Want want, const json_value& element, uint16_t code) {
    const uint32_t kind = ValueKind(code);
    switch (want) {
    case Want::Integer:
        // Integer covers every type grouped under 1000, so a Color or an Edit direction can be
        // read as a number too.
        return kind == 1000;
    case Want::Float:
        return kind == 1001;
    case Want::Text:
        // A combo box stores its chosen item's text, so it answers Text as well as ComboIndex.
        return kind == 1002 || kind == 1003;
    case Want::ComboIndex:
        return kind == 1003;
    case Want::Checked:
        // Besides the Checkbox type, any element that has a "CheckboxDefaultState" key counts as
        // having a check box, whatever value the key holds.
        return code == Kestrune::kPropCheckbox ||
               element["CheckboxDefaultState"].type != Kestrune::json_none;
    }
    return false;
}

// A value in its stored form (Want::Checked has none). False when it cannot give one.
bool Decode(Want want, const json_value& element, const uint8_t* value, uint32_t size,
            Answer* out) {
    switch (want) {
    case Want::Integer:
        if (size < 4) return false;
        out->integer = static_cast<int32_t>(Kestrune::LoadU32(value));
        return true;
    case Want::Float: {
        if (size < 4) return false;
        const uint32_t bits = Kestrune::LoadU32(value);
        std::memcpy(&out->real, &bits, 4);
        return true;
    }
    case Want::Text:
        out->text = Kestrune::Utf8ToWide(reinterpret_cast<const char*>(value), size);
        return true;
    case Want::ComboIndex:
        out->integer =
            Kestrune::ComboItemPosition(element, reinterpret_cast<const char*>(value), size);
        return out->integer >= 0;
    case Want::Checked:
        return false;
    }
    return false;
}

// The definition's default for element index, as the default value reader gives a new
// object; *phrase says what the answer is, for the log line.
Answer Default(const json_value& properties, uint32_t index, Want want, std::u16string* phrase) {
    Answer answer;
    // Only the definition is set. The old data stays null, which is the state of an object being
    // created.
    Properties::UpgradeContext context;
    context.jsonProperties = &properties;
    // The reader is one shared instance that keeps a pointer to its context. This context lives on
    // the stack, so each call must initialise the reader again before asking it anything.
    Properties::JSONPropertyReader& reader = Properties::TheJSONPropertyReader();
    Properties::ReaderResult result;
    bool found = false;
    // The reader refuses a definition that large with a box; a read shows none.
    if (properties.Count() <= Properties::kMaxJsonProperties) reader.Initialise(context, result);
    // When Initialise was skipped, kind is still NotSet and the zero answer below is given.
    if (result.kind == Properties::Found) {
        result.Reset();
        if (want == Want::Checked)
            reader.ReadPropertyCheckbox(index, result);
        else
            reader.ReadProperty(index, result);
        if (result.kind == Properties::Found) {
            if (want == Want::Checked) {
                // A checkbox of -1 means that the reader gave no state, which is not the same as a
                // clear box.
                found = result.checkbox >= 0;
                answer.checked = result.checkbox == 1;
            } else {
                found = Decode(want, properties[static_cast<int32_t>(index)],
                               static_cast<const uint8_t*>(result.data), result.size, &answer);
            }
        }
        // Decode has copied the value into answer by now, so the reader's memory can go. Releasing
        // it earlier would leave Decode reading freed bytes.
        result.ReleaseData();
    }
    if (found) {
        *phrase = u"it answers its default";
        return answer;
    }
    *phrase = std::u16string(u"it answers ") + kZeroNames[static_cast<int>(want)] +
              u", the definition giving no usable default";
    // A new Answer is returned because a failed combo lookup may have left -1 in the old one,
    // while the promised zero is item 0.
    return Answer();
}

// Whether the block's chain of entries can be trusted: all propCount entries lie whole
// inside the data, one after another, and end where the block's totalSizeBytes says. An
// entry that undercounts its size passes every bounds check of its own, while the bytes of
// its value pass for the entries after it: only the whole chain against the block's count
// and size shows it.
struct ChainCheck {
    enum Kind { Holds, EndsEarly, EndsElsewhere } kind = Holds;
    uint32_t offset = 0;   // where the walk stopped
    uint32_t position = 0; // entries walked
};

ChainCheck CheckChain(EditDataView view, const Properties::BlockHead& head) {
    ChainCheck check;
    check.offset = Properties::FirstEntry(view, Kestrune::kPropertiesBlockOffset);
    Properties::Entry entry;
    for (; check.position < head.propCount; ++check.position) {
        if (!Properties::ReadEntry(view, check.offset, &entry)) {
            check.kind = ChainCheck::EndsEarly;
            return check;
        }
        check.offset += entry.entrySize; // the entry lies inside the view: no wrap
    }
    if (check.offset != head.totalSizeBytes) check.kind = ChainCheck::EndsElsewhere;
    return check;
}

// The stored position of the first entry whose title is title (ASCII letter case ignored;
// titles are stored cut to what the entry holds), or -1. The chain has been checked.
int32_t PositionOfTitle(EditDataView view, const Properties::BlockHead& head,
                        const json_value& title) {
    if (title.type != Kestrune::json_string) return -1;
    const uint32_t length = Properties::StoredTitleLength(title.u.string.length);
    uint32_t offset = Properties::FirstEntry(view, Kestrune::kPropertiesBlockOffset);
    Properties::Entry entry;
    for (uint32_t position = 0; position < head.propCount; ++position) {
        if (!Properties::ReadEntry(view, offset, &entry)) return -1;
        if (SameTitle(reinterpret_cast<const char*>(view.data + entry.TitleOffset()),
                      entry.titleLength, title.u.string.ptr, length))
            return static_cast<int32_t>(position);
        offset += entry.entrySize;
    }
    return -1;
}

// The stored position of the property at JSON index: by its title in the language in use,
// then by its title in each other language block (the same index there), since an object
// keeps the titles of the block its editor used. A row the builder saves without a title
// (Text, Folder, Edit button, Group) is found at its own position.
int32_t StoredPosition(EditDataView view, const Properties::BlockHead& head,
                       const json_value& element, uint32_t index, uint16_t code) {
    const Kestrune::PropertyTypeInfo* info = Kestrune::PropertyTypeInfoOf(code);
    if (info && !info->hasTitle) return index < head.propCount ? static_cast<int32_t>(index) : -1;
    const int32_t own = PositionOfTitle(view, head, element["Title"]);
    if (own >= 0) return own;
    for (uint32_t k = 1;; ++k) {
        const json_value* other = Kestrune::PropertyInLanguageBlock(k, index);
        if (!other) return -1;
        const json_value& title = (*other)["Title"];
        // An empty title would match every title-less row.
        if (title.type != Kestrune::json_string || title.u.string.length == 0) continue;
        const int32_t position = PositionOfTitle(view, head, title);
        if (position >= 0) return position;
    }
}

Answer Read(const void* edPtr, const char* title, Want want) {
    if (!title) title = "";
    const size_t titleLength = std::strlen(title);
    const char* readName = kReadNames[static_cast<int>(want)];

    // The title's element in the definition.
    const json_value& properties = Kestrune::CurrentProperties();
    const uint32_t count = properties.type == Kestrune::json_array ? properties.Count() : 0;
    uint32_t index = 0;
    const json_value* element = nullptr;
    for (; index < count; ++index) {
        const json_value& candidate = *properties.u.array.values[index];
        const json_value& name = candidate["Title"];
        if (candidate.type == Kestrune::json_object && name.type == Kestrune::json_string &&
            SameTitle(name.u.string.ptr, name.u.string.length, title, titleLength)) {
            element = &candidate;
            break;
        }
    }
    if (!element) {
        Kestrune::LogLine(0,
                          u"SavedProperties: the definition has no property \"%hs\"; %hs() "
                          u"answers %s.\n",
                          title, readName, kZeroNames[static_cast<int>(want)]);
        return Answer();
    }
    const uint16_t code = Kestrune::PropertyTypeCodeOf(*element);
    if (!Fits(want, *element, code)) {
        Kestrune::LogLine(0,
                          u"SavedProperties: \"%hs\" is of type \"%hs\", which %hs() does not "
                          u"read; it answers %s.\n",
                          title, Kestrune::AsText((*element)["Type"]), readName,
                          kZeroNames[static_cast<int>(want)]);
        return Answer();
    }

    std::u16string phrase;
    const auto fallback = [&](const char16_t* format, const auto&... args) {
        const Answer answer = Default(properties, index, want, &phrase);
        Kestrune::LogLine(0, format, args..., phrase);
        return answer;
    };

    if (!edPtr)
        return fallback(u"SavedProperties: no saved properties (edPtr is null) to read \"%hs\" "
                        u"from; %s.\n",
                        title);
    const EditDataView view = Kestrune::ViewOfHostBlock(edPtr);
    Properties::BlockHead head;
    if (!Properties::ReadBlockHead(view, Kestrune::kPropertiesBlockOffset, &head) ||
        head.magic != Kestrune::kPropertiesMagic)
        return fallback(u"SavedProperties: no property block within the saved %u bytes to read "
                        u"\"%hs\" from; %s.\n",
                        view.size, title);
    const ChainCheck chain = CheckChain(view, head);
    const uint32_t entries = head.propCount;
    if (chain.kind == ChainCheck::EndsEarly)
        return fallback(u"SavedProperties: the block's entries end (at byte %u of %u) after %u "
                        u"of its %u, so \"%hs\" is not read; %s.\n",
                        chain.offset, view.size, chain.position, entries, title);
    if (chain.kind == ChainCheck::EndsElsewhere)
        return fallback(u"SavedProperties: the block's %u entries end at byte %u, where its "
                        u"size says %u, so \"%hs\" is not read; %s.\n",
                        entries, chain.offset, head.totalSizeBytes, title);

    const int32_t position = StoredPosition(view, head, *element, index, code);
    if (position < 0)
        return fallback(u"SavedProperties: \"%hs\" is not saved in this object; %s.\n", title);
    Properties::Entry entry;
    Properties::EntryAtIndex(view, Kestrune::kPropertiesBlockOffset,
                             static_cast<uint32_t>(position), &entry); // the chain holds
    if (ValueKind(entry.typeId) != ValueKind(code))
        return fallback(u"SavedProperties: \"%hs\" is saved as type %u, the definition's is %u; "
                        u"%s.\n",
                        title, static_cast<uint32_t>(entry.typeId), static_cast<uint32_t>(code));

    Answer answer;
    if (want == Want::Checked) {
        if (!Properties::ReadCheckboxBit(view, Kestrune::kPropertiesBlockOffset,
                                         static_cast<uint32_t>(position), &answer.checked))
            return fallback(u"SavedProperties: the check box of \"%hs\" is not readable; %s.\n",
                            title);
        return answer;
    }
    const uint8_t* value = view.data + entry.ValueOffset();
    if (ValueKind(code) == kComboKind) {
        const int32_t item = Kestrune::SavedComboItemPosition(
            *element, index, reinterpret_cast<const char*>(value), entry.ValueSize());
        // An item not in "Items" is no choice, for Text as for ComboIndex.
        if (item < 0)
            return fallback(u"SavedProperties: the saved item of \"%hs\" is not one of its "
                            u"Items; %s.\n",
                            title);
        if (want == Want::ComboIndex)
            answer.integer = item;
        else
            answer.text = Kestrune::WideText((*element)["Items"][item]);
        return answer;
    }
    if (!Decode(want, *element, value, entry.ValueSize(), &answer))
        return fallback(u"SavedProperties: the saved value of \"%hs\" is shorter than its type; "
                        u"%s.\n",
                        title);
    return answer;
}

} // namespace

// The block is not opened or checked here. Each read looks up the title in the definition and in
// the entries afresh, so the pointer has to stay valid as long as reads are made.
SavedProperties::SavedProperties(const void* edPtr) : edPtr_(edPtr) {}

int32_t SavedProperties::Integer(const char* title) const {
    return Read(edPtr_, title, Want::Integer).integer;
}

float SavedProperties::Float(const char* title) const {
    // Nothing is converted between kinds: asking for an Editbox Number here logs a line and gives
    // 0.0.
    return Read(edPtr_, title, Want::Float).real;
}

std::u16string SavedProperties::Text(const char* title) const {
    return Read(edPtr_, title, Want::Text).text;
}

bool SavedProperties::Checked(const char* title) const {
    return Read(edPtr_, title, Want::Checked).checked;
}

int32_t SavedProperties::ComboIndex(const char* title) const {
    // The answer is never -1. An item that cannot be found falls back to the default and then to
    // 0, so 0 can mean the first item or no usable value.
    return Read(edPtr_, title, Want::ComboIndex).integer;
}

} // namespace Tarn
