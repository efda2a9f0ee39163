// Test-only: adds items to a DebuggerList (the product has no extension that does).
#pragma once

#include "framework/runtime/debugger_list.h"

namespace Tarn {

struct DebuggerListTesting {
    // Appends item with the next ID and puts that ID in the tree before the end marker.
    static uint16_t Add(DebuggerList& list, const DebugItem& item) {
        const uint16_t id = static_cast<uint16_t>(list.items_.size());
        list.items_.push_back(item);
        list.tree_.insert(list.tree_.end() - 1, id);
        return id;
    }
    static DebugItem& Item(DebuggerList& list, uint16_t id) { return list.items_[id]; }
};

} // namespace Tarn
