// The host's property-sheet side: inserted rows, the host's own value objects, and the
// texts of values.
#include "simhost/sim_property_sheet.h"

#include "platform/sim/utf8_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The table rows as the host reads them: six 32-bit fields.
struct Row {
    uint32_t propId;
    const char16_t* nameText;
    const char16_t* infoText;
    uint32_t hostType;
    uint32_t options;
    const void* createParam;
};
// Six fields of four bytes make 24, which holds only where pointers are 32-bit. Any other build
// stops here instead of walking the module's table with the wrong stride.
static_assert(sizeof(Row) == 24, "Row is 24 bytes, as the host lays it out");

// Copies up to the terminating zero, but at most 65536 units, so a text without a terminator
// cannot run on forever. Null gives an empty string.
std::u16string Copy(const char16_t* text) {
    std::u16string out;
    if (text)
        for (size_t i = 0; text[i] && i < 65536; ++i)
            out += text[i];
    return out;
}

std::string Utf8(const std::u16string& text) {
    return HostText::Utf8(text);
}

// Decodes UTF-8 by lead byte without validating it: a stray continuation byte passes through as a
// code unit of the same value.
std::u16string Utf16(const std::string& text) {
    std::u16string out;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        uint32_t c = b[i];
        // The lead byte tells how many continuation bytes follow: 0xE2 gives 2, 0xC3 gives 1, and
        // ASCII gives 0.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // A sequence cut off by the end of the text is not followed past the end; its lead byte is
        // then emitted as a character by itself. With extra at 0 the test cannot be true inside
        // the loop.
        if (i + extra >= text.size() + (extra ? 0 : 1)) extra = 0;
        if (extra) {
            // Strips the length marker from the lead byte, keeping 5, 4 or 3 payload bits for 1, 2
            // or 3 continuation bytes.
            c &= 0x3F >> extra;
            for (size_t k = 1; k <= extra; ++k)
                c = (c << 6) | (b[i + k] & 63);
        }
        i += extra + 1;
        // Code points above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // splits into 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// --- The host's own value objects ---------------------------------------------------
// 24 bytes: the table pointer, the fields the module reads at 4 and 8 (and 12), and the
// tag at 16 where ClassTag finds it.
constexpr size_t kObjectBytes = 24;
constexpr size_t kTagAt = 16;

// Frees nothing, because the memory belongs to the shared_ptr made in NewObject. HostRelease is
// empty for the same reason.
void* KESTRUNE_THISCALL HostDestroy(Host::PropValue* self, uint32_t) {
    return self;
}
void KESTRUNE_THISCALL HostRelease(Host::PropValue*) {}
// Answers null and makes no copy, so a caller of this table entry gets no second object.
Host::PropValue* KESTRUNE_THISCALL HostDuplicate(Host::PropValue*) {
    return nullptr;
}
// Compares all 24 raw bytes, table pointer and tag included. Text objects therefore match by the
// address of their text and not by its characters.
int32_t KESTRUNE_THISCALL HostSame(Host::PropValue* self, Host::PropValue* other) {
    return other && std::memcmp(self, other, kObjectBytes) == 0;
}
uint32_t KESTRUNE_THISCALL HostTag(Host::PropValue* self) {
    uint32_t tag = 0;
    std::memcpy(&tag, reinterpret_cast<uint8_t*>(self) + kTagAt, 4);
    return tag;
}
int32_t KESTRUNE_THISCALL HostCopy(Host::PropValue*, Host::PropValue*) {
    return 0;
}
// The entries are positional and must stay in the order of PropValueTable's fields. The table is
// static, so the pointer stored in each object outlives the object.
const Host::PropValueTable kHostTable = {&HostDestroy, &HostRelease, &HostDuplicate,
                                         &HostSame,    &HostTag,     &HostCopy};

// Builds the part common to all host values: zeroed bytes, the table pointer at 0 and the tag at
// 16. The factories below then add their payload between the two.
std::shared_ptr<uint8_t> NewObject(uint32_t tag) {
    // 8-aligned, so the 64-bit value at 8 is aligned as the host's would be.
    std::shared_ptr<uint8_t> object(static_cast<uint8_t*>(::operator new(kObjectBytes)),
                                    [](uint8_t* p) { ::operator delete(p); });
    // operator new leaves the bytes undefined; clearing them gives unused fields a fixed value,
    // which HostSame relies on when it compares whole objects.
    std::memset(object.get(), 0, kObjectBytes);
    const Host::PropValueTable* table = &kHostTable;
    std::memcpy(object.get(), &table, sizeof table);
    std::memcpy(object.get() + kTagAt, &tag, 4);
    return object;
}

// Writes by memcpy, so the offset needs no alignment and no type rules are broken. There is no
// bounds check: at plus the size of T must stay within the object and clear of the tag at 16.
template <typename T> void Put(uint8_t* object, size_t at, const T& value) {
    std::memcpy(object + at, &value, sizeof value);
}

// Accepts the whole text or nothing. Base 0 lets the prefix choose the radix, so "0x10" is 16 and
// "010" is 8. Trailing characters or a value beyond 64 bits fail, and out is then left alone.
bool ParseInteger(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    // strtoll reports overflow only through errno and never clears it, so an older error would
    // otherwise be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (errno || *end) return false;
    *out = value;
    return true;
}

} // namespace

// A folder end is also recognised by its property id, whatever its type code says.
bool SimPropertyRow::IsStatic() const {
    const uint16_t code = TypeCode();
    return IsFolderEnd() || code == 1 || code == 2 || code == 3 || code == 4 || code == 14;
}

// Reads the module's table at the time of the call, so that table must still be alive. Texts and
// items are copied, while param stays a pointer into the module's memory. Without an inserted
// table the result is empty.
std::vector<SimPropertyRow> InsertedPropertyRows(const SimHost& host) {
    std::vector<SimPropertyRow> rows;
    const Row* table = static_cast<const Row*>(host.InsertedProperties());
    if (!table) return rows;
    for (size_t i = 0; i < 100000; ++i) {
        const Row& row = table[i];
        // Only a row with all six fields zero ends the table; a row with just a null name or a
        // zero id is still kept.
        if (!row.propId && !row.nameText && !row.infoText && !row.hostType && !row.options &&
            !row.createParam)
            break;
        SimPropertyRow out;
        out.propId = row.propId;
        out.title = Copy(row.nameText);
        out.info = Copy(row.infoText);
        out.hostType = row.hostType;
        out.options = row.options;
        out.param = row.createParam;
        const uint16_t code = out.TypeCode();
        // Only these two combo types have their parameter read as an item list. For other types
        // the parameter's layout differs or is unknown here, so it is passed on unread.
        if ((code == 7 || code == 20) && row.createParam) {
            // A first null, the items, a closing null.
            const char16_t* const* items = static_cast<const char16_t* const*>(row.createParam);
            for (size_t k = 1; items[k] && k < 100000; ++k)
                out.items.push_back(Copy(items[k]));
        }
        rows.push_back(out);
    }
    return rows;
}

// The host's own names for the type codes it knows, written here rather than taken from
// the module, so that a wrong code in the module's table shows as a wrong name.
constexpr const char* kHostTypeNames[] = {
    "!Start item",
    "Text",
    "Folder",
    "FolderEnd",
    "Edit button",
    "Editbox String",
    "Editbox Number",
    "Combo Box",
    "Size",
    "Color",
    "Checkbox",
    "Edit slider",
    "Edit spin",
    "Edit direction",
    "Group",
    "!List button",
    "Editbox File",
    "Font",
    "Custom",
    "Editbox Image File",
    "Combo Box Button",
    "Editbox Float",
    "Editbox String Multiline",
    "Image List",
    "Combo Box Icons",
    "URL button",
    "Editbox Folder",
    "Edit spin float",
};
// Names are looked up by position, so a dropped or added entry would shift the ones after it. The
// count catches that, but not two entries swapped.
static_assert(sizeof kHostTypeNames / sizeof kHostTypeNames[0] == 28,
              "the host knows 28 type codes");

// Codes past the table are not an error: 28 gives "custom (28)".
std::string SimPropertyTypeName(uint16_t code) {
    if (code < sizeof kHostTypeNames / sizeof kHostTypeNames[0]) return kHostTypeNames[code];
    return "custom (" + std::to_string(code) + ")";
}

SimHostValue SimHostValue::Int(int32_t value) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagInt);
    Put(v.object_.get(), Host::kValue32At, value);
    return v;
}
SimHostValue SimHostValue::Dword(uint32_t value) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagDword);
    Put(v.object_.get(), Host::kValue32At, value);
    return v;
}
SimHostValue SimHostValue::Float(float value) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagFloat);
    Put(v.object_.get(), Host::kValue32At, value);
    return v;
}
// Width and height sit side by side as two 32-bit fields, the order in which DescribePropValue
// reads them back.
SimHostValue SimHostValue::Size(int32_t width, int32_t height) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagSize);
    Put(v.object_.get(), Host::kValue32At, width);
    Put(v.object_.get(), Host::kValue32At + 4, height);
    return v;
}
// Eight-byte values go to their own offset, kValue64At, unlike the four-byte ones.
SimHostValue SimHostValue::Int64(int64_t value) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagInt64);
    Put(v.object_.get(), Host::kValue64At, value);
    return v;
}
SimHostValue SimHostValue::Double(double value) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagDouble);
    Put(v.object_.get(), Host::kValue64At, value);
    return v;
}
// The object holds only a raw pointer to the characters. wide_ keeps the string alive, and since
// copies of the holder share that one string, the pointer stays valid until the last copy is gone.
SimHostValue SimHostValue::Wide(const std::u16string& text) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagWide);
    v.wide_ = std::make_shared<std::u16string>(text);
    Put(v.object_.get(), Host::kTextPointerAt, v.wide_->c_str());
    return v;
}
SimHostValue SimHostValue::Ansi(const std::string& text) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagAnsi);
    v.ansi_ = std::make_shared<std::string>(text);
    Put(v.object_.get(), Host::kTextPointerAt, v.ansi_->c_str());
    return v;
}
// Laid out like Wide; only the tag tells the two apart.
SimHostValue SimHostValue::Data(const std::u16string& text) {
    SimHostValue v;
    v.object_ = NewObject(Host::kTagData);
    v.wide_ = std::make_shared<std::u16string>(text);
    Put(v.object_.get(), Host::kTextPointerAt, v.wide_->c_str());
    return v;
}
SimHostValue SimHostValue::Other(uint32_t tag) {
    SimHostValue v;
    v.object_ = NewObject(tag);
    return v;
}

// Asks the object for its tag through its own table, so it works on module objects as well as host
// ones, and the tag decides which bytes are read.
std::string DescribePropValue(Host::PropValue* value, const SimPropertyRow& row) {
    if (!value || !value->table) return "<none>";
    const uint8_t* object = reinterpret_cast<const uint8_t*>(value);
    const uint32_t tag = value->table->ClassTag(value);
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    switch (tag) {
    case Host::kTagInt:
        std::memcpy(&i, object + Host::kValue32At, 4);
        return std::to_string(i);
    case Host::kTagDword:
        std::memcpy(&u, object + Host::kValue32At, 4);
        // An index within the row's items shows the item too, such as "Red" (item 2); beyond them,
        // or on a row without items, the bare number is shown.
        if (u < row.items.size())
            return "\"" + Utf8(row.items[u]) + "\" (item " + std::to_string(u) + ")";
        return std::to_string(u);
    case Host::kTagFloat: {
        std::memcpy(&f, object + Host::kValue32At, 4);
        char buffer[64];
        // %g keeps six significant digits, so the text can be shorter than the exact value.
        std::snprintf(buffer, sizeof buffer, "%g", double(f));
        return buffer;
    }
    case Host::kTagSize: {
        int32_t h = 0;
        std::memcpy(&i, object + Host::kValue32At, 4);
        std::memcpy(&h, object + Host::kValue32At + 4, 4);
        return std::to_string(i) + " x " + std::to_string(h);
    }
    case Host::kTagWide: {
        const char16_t* text = nullptr;
        std::memcpy(&text, object + Host::kTextPointerAt, sizeof text);
        return "\"" + Utf8(Copy(text)) + "\"";
    }
    // Int64, Double, Ansi and Data objects end up here as well and are shown by tag alone.
    default: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "<object of class 0x%08X>", unsigned(tag));
        return buffer;
    }
    }
}

bool SheetRange(const SimPropertyRow& row, int32_t* minimum, int32_t* maximum) {
    const uint16_t code = row.TypeCode();
    if ((code != 11 && code != 12) || !row.param) return false;
    int32_t range[2];
    std::memcpy(range, row.param, sizeof range);
    if (range[0] >= range[1]) return false;
    *minimum = range[0];
    *maximum = range[1];
    return true;
}

bool PropValueFromText(const SimPropertyRow& row, const std::string& text, SimHostValue* value,
                       std::string* error, std::string* note) {
    const uint16_t code = row.TypeCode();
    int64_t number = 0;
    if (note) note->clear();
    switch (code) {
    case 6:
    case 9:
    case 11:
    case 12:
    case 13: {
        if (!ParseInteger(text, &number) || number < INT32_MIN || number > INT32_MAX) {
            *error = "\"" + text + "\" is not a 32-bit integer";
            return false;
        }
        int32_t minimum = 0, maximum = 0;
        if (SheetRange(row, &minimum, &maximum) && (number < minimum || number > maximum)) {
            const int64_t kept = number < minimum ? minimum : maximum;
            if (note)
                *note = text + " is outside the range " + std::to_string(minimum) + " to " +
                        std::to_string(maximum) + " the sheet keeps; it stores " +
                        std::to_string(kept);
            number = kept;
        }
        *value = SimHostValue::Int(int32_t(number));
        return true;
    }
    case 21:
    case 27: {
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        if (text.empty() || *end) {
            *error = "\"" + text + "\" is not a number";
            return false;
        }
        *value = SimHostValue::Float(float(d));
        return true;
    }
    case 8: {
        const size_t cut = text.find_first_of("x,");
        int64_t w = 0, h = 0;
        auto trim = [](std::string s) {
            while (!s.empty() && s.front() == ' ')
                s.erase(s.begin());
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        if (cut == std::string::npos || !ParseInteger(trim(text.substr(0, cut)), &w) ||
            !ParseInteger(trim(text.substr(cut + 1)), &h) || w < INT32_MIN || w > INT32_MAX ||
            h < INT32_MIN || h > INT32_MAX) {
            *error = "\"" + text + "\" is not a size (WIDTH x HEIGHT)";
            return false;
        }
        *value = SimHostValue::Size(int32_t(w), int32_t(h));
        return true;
    }
    case 7:
    case 20:
    case 24:
        for (size_t k = 0; k < row.items.size(); ++k)
            if (Utf8(row.items[k]) == text) {
                *value = SimHostValue::Dword(uint32_t(k));
                return true;
            }
        if (ParseInteger(text, &number) && number >= 0 && number <= UINT32_MAX) {
            *value = SimHostValue::Dword(uint32_t(number));
            return true;
        }
        *error = "\"" + text + "\" is not one of the items";
        return false;
    case 5:
    case 16:
    case 19:
    case 22:
    case 25:
    case 26:
        *value = SimHostValue::Wide(Utf16(text));
        return true;
    default:
        *error = "a " + SimPropertyTypeName(code) + " property has no value to set";
        return false;
    }
}
