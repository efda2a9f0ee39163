// The items the host's debugger shows for one object: a line of text each, read from
// the extension when due and, when the item allows it, edited through the host's
// dialogs. An extension without items answers a tree that holds only the end marker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tarn {

class ExtensionBase;

struct DebugItem {
    bool isInteger = false;
    int32_t intValue = 0;     // last integer read
    std::u16string text;      // what the debugger shows
    uint64_t refreshMs = 0;   // minimum time between reads; 0 reads on every request
    uint64_t nextRefresh = 0; // tick count from which the next read is due
    int32_t (*readInteger)(ExtensionBase& extension) = nullptr;
    bool (*editInteger)(ExtensionBase& extension, int32_t value) = nullptr;
    void (*readText)(ExtensionBase& extension, std::u16string& text) = nullptr;
    bool (*editText)(ExtensionBase& extension, const std::u16string& text) = nullptr;
};

class DebuggerList {
  public:
    static constexpr uint16_t kEndMarker = 0xFFFF;
    static constexpr uint32_t kBufferLength = 256; // the host's item buffer, in characters

    explicit DebuggerList(ExtensionBase* owner);

    // Item IDs ending with 0xFFFF; the host reads it in place.
    uint16_t* Tree() { return tree_.data(); }
    // Writes item id's text into buffer (kBufferLength characters), reading the item
    // first when it is due. An unknown ID is logged and gives an empty text.
    void GetItem(char16_t* buffer, int32_t id);
    // Lets the user edit item id in the host's dialog. An unknown ID or an item that
    // cannot be edited is logged and nothing happens.
    void EditItem(int32_t id);

  private:
    friend struct DebuggerListTesting;
    bool Known(int32_t id) const;
    void Read(DebugItem& item);

    ExtensionBase* owner_;
    std::vector<DebugItem> items_;
    std::vector<uint16_t> tree_;
};

} // namespace Tarn
