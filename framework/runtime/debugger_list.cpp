// Debugger items: the refresh rule, the 255-character cut and the edit path.
#include "framework/runtime/debugger_list.h"

#include "framework/base/diagnostics.h"
#include "framework/base/format.h"
#include "framework/runtime/extension_base.h"
#include "platform/os.h"

#include <cstring>
#include <utility>

namespace Tarn {

namespace {

// Holds the items an object shows in the host's debugger and serves their display and editing. An
// item's ID is its index in items_, and tree_ lists the same IDs followed by an end marker, so
// items may only be appended. GetItem refreshes an item through Read when it is due and copies its
// text out. EditItem runs the host's dialog on the stored value, then offers the new value to the
// item's own edit function and puts the old one back if that refuses.
constexpr size_t kReservedItems = 128;
constexpr size_t kShownCharacters = DebuggerList::kBufferLength - 1;
// A cut text is 252 kept characters plus the three of kCutMark, 255 in all; the sum must not
// exceed kShownCharacters.
constexpr size_t kCutKeeps = 252;
// The ellipsis as the host's debugger has always shown it: its UTF-8 bytes read as
// Windows-1252 characters.
constexpr char16_t kCutMark[] = u"\u00E2\u20AC\u00A6";

Host::RunFunctions* Functions(ExtensionBase* owner) {
    return owner && owner->FrameHeader ? owner->FrameHeader->Functions : nullptr;
}

// Stops at the first null or at capacity, whichever comes first, so a text with an embedded null
// counts only up to it.
size_t TerminatedLength(const char16_t* text, size_t capacity) {
    size_t length = 0;
    while (length < capacity && text[length])
        ++length;
    return length;
}

// The longest value, -2147483648, takes 11 characters and fits the buffer with its terminator.
std::u16string Decimal(int32_t value) {
    char16_t buffer[16] = {};
    size_t written = 0;
    Kestrune::Format(buffer, 16, &written, u"%d", value);
    return std::u16string(buffer, written);
}

} // namespace

DebuggerList::DebuggerList(ExtensionBase* owner) : owner_(owner) {
    items_.reserve(kReservedItems);
    tree_.reserve(kReservedItems + 1);
    // The marker is there from the start because Add inserts before the last element.
    tree_.push_back(kEndMarker);
}

uint16_t DebuggerList::Add(DebugItem item) {
    // The tree's IDs are 16-bit and 0xFFFF ends it.
    if (items_.size() >= kEndMarker) {
        Kestrune::LogLine(0, u"Debugger list is full: item not added.\n");
        return kEndMarker;
    }
    const uint16_t id = static_cast<uint16_t>(items_.size());
    items_.push_back(std::move(item));
    // The new ID goes in front of the marker: 0, 1, end becomes 0, 1, 2, end.
    tree_.insert(tree_.end() - 1, id);
    return id;
}

bool DebuggerList::Known(int32_t id) const {
    if (id >= 0 && static_cast<size_t>(id) < items_.size()) return true;
    Kestrune::LogLine(0, u"Couldn't find debug ID in Fusion debugger list.\n");
    return false;
}

void DebuggerList::Read(DebugItem& item) {
    const bool readable = item.isInteger ? item.readInteger != nullptr : item.readText != nullptr;
    if (!readable) return;
    const uint64_t now = Os::TickCountMs();
    // An interval of 0 reads on every request. With 500, a read at 1000 ms keeps the stored value
    // up to 1499 and reads again at 1500.
    if (item.refreshMs != 0 && now < item.nextRefresh) return;
    if (item.isInteger) {
        item.intValue = item.readInteger(*owner_);
        // An integer item shows its value.
        item.text = Decimal(item.intValue);
    } else {
        item.readText(*owner_, item.text);
        if (item.text.size() > kShownCharacters) {
            item.text.resize(kCutKeeps);
            item.text += kCutMark;
        }
    }
    if (item.refreshMs != 0) item.nextRefresh = now + item.refreshMs;
}

void DebuggerList::GetItem(char16_t* buffer, int32_t id) {
    if (!buffer) return;
    buffer[0] = u'\0';
    if (!Known(id)) return;
    DebugItem& item = items_[id];
    Read(item);
    // Read cuts only what it has just read, so a text that was set or edited otherwise can still
    // be too long. It is clipped here, without the mark, to leave room for the terminator.
    const size_t length =
        TerminatedLength(item.text.c_str(),
                         item.text.size() < kShownCharacters ? item.text.size() : kShownCharacters);
    std::memcpy(buffer, item.text.data(), length * sizeof(char16_t));
    buffer[length] = u'\0';
}

void DebuggerList::EditItem(int32_t id) {
    if (!Known(id)) return;
    DebugItem& item = items_[id];
    if (item.isInteger ? !item.editInteger : !item.editText) {
        Kestrune::LogLine(0, u"Item not editable.\n");
        return;
    }
    Host::RunFunctions* functions = Functions(owner_);
    Host::RunData* rd = owner_ ? owner_->RunDataBlock : nullptr;
    if (item.isInteger) {
        if (!functions || !functions->EditInteger) return;
        Host::DebugEditRequest request{nullptr, item.intValue, nullptr, 0};
        // Any answer but 1 leaves the item as it was, and its edit function is not called.
        if (functions->EditInteger(rd, 0, &request) != 1) return;
        const int32_t old = item.intValue;
        item.intValue = request.Value;
        item.text = Decimal(item.intValue);
        if (!item.editInteger(*owner_, item.intValue)) {
            item.intValue = old;
            item.text = Decimal(old);
            item.nextRefresh = Os::TickCountMs(); // read it afresh next time
        }
        return;
    }
    if (!functions || !functions->EditText) return;
    // Drops anything after an embedded null, so that size() is the true length when the dialog's
    // buffer is measured.
    item.text.resize(TerminatedLength(item.text.c_str(), item.text.size()));
    // Room for what the debugger can show, so the user can lengthen the text; the
    // dialog writes at most the buffer's length, terminator included.
    std::u16string buffer = item.text;
    buffer.resize(item.text.size() + 1 > DebuggerList::kBufferLength ? item.text.size() + 1
                                                                     : DebuggerList::kBufferLength,
                  u'\0');
    Host::DebugEditRequest request{nullptr, 0, &buffer[0], static_cast<int32_t>(buffer.size())};
    if (functions->EditText(rd, 0, &request) != 1) return;
    std::u16string old = item.text;
    // The buffer is padded with nulls, so only the part before the first one becomes the item's
    // text.
    item.text.assign(buffer.c_str(), TerminatedLength(buffer.c_str(), buffer.size()));
    if (!item.editText(*owner_, item.text)) {
        item.text = std::move(old);
        // Moving the due time to now makes the next Read call the item's read function, if it has
        // one, even when its interval has not run out.
        item.nextRefresh = Os::TickCountMs();
    }
}

} // namespace Tarn
