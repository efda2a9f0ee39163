// Simulated OS: popup menus as trees of items that tests can walk.
//
// Each menu is a heap object; the live set counts them (Sim::LiveMenuCount) and lets
// every call refuse a handle that was never made or is already destroyed (Win32 error
// 1401), where Win32 would answer garbage or crash. MenuState follows GetMenuState:
// for a submenu the low byte holds the flags and the next byte the submenu's item count;
// a separator reads as grayed and disabled too (0x803), as the system keeps it.
#include "platform/sim/state.h"

#include <algorithm>
#include <cstring>

namespace Os {

struct Menu {
    struct Item {
        uint32_t flags;
        uint32_t id;
        std::u16string label;
        Menu* submenu;
    };
    std::vector<Item> items;
};

} // namespace Os

namespace {

constexpr uint32_t kErrorInvalidMenuHandle = 1401;
constexpr uint32_t kErrorNoMoreUserHandles = 1158;
constexpr uint32_t kKeptFlags =
    Os::kMenuGrayed | Os::kMenuDisabled | Os::kMenuPopup | Os::kMenuSeparator;

// Live menus; guarded by the state mutex.
std::set<Os::Menu*>& LiveMenus() {
    static std::set<Os::Menu*>* live = new std::set<Os::Menu*>();
    return *live;
}

void DestroyLocked(Os::Menu* menu) {
    if (!LiveMenus().erase(menu)) return;
    for (const Os::Menu::Item& item : menu->items)
        if (item.submenu) DestroyLocked(item.submenu);
    delete menu;
}

// The item at position of a live menu, or null (with LastError set).
const Os::Menu::Item* ItemLocked(Os::Menu* menu, int32_t position) {
    if (!LiveMenus().count(menu)) {
        Os::SetLastError(kErrorInvalidMenuHandle);
        return nullptr;
    }
    if (position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
    return &menu->items[position];
}

} // namespace

namespace Os {

Menu* CreatePopupMenu() {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.menuHandleLimit >= 0 &&
        LiveMenus().size() >= static_cast<size_t>(state.menuHandleLimit)) {
        SetLastError(kErrorNoMoreUserHandles);
        return nullptr;
    }
    Menu* menu = new Menu();
    LiveMenus().insert(menu);
    return menu;
}

void DestroyMenu(Menu* menu) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    DestroyLocked(menu);
}

bool AppendMenuItem(Menu* menu, uint32_t flags, uintptr_t idOrSubmenu, const char16_t* label) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!LiveMenus().count(menu)) {
        SetLastError(kErrorInvalidMenuHandle);
        return false;
    }
    Menu::Item item{flags & kKeptFlags, 0, {}, nullptr};
    if (flags & kMenuPopup) {
        Menu* submenu = reinterpret_cast<Menu*>(idOrSubmenu);
        if (!LiveMenus().count(submenu) || submenu == menu) {
            SetLastError(kErrorInvalidMenuHandle);
            return false;
        }
        item.submenu = submenu;
    } else {
        item.id = static_cast<uint32_t>(idOrSubmenu);
    }
    if (flags & kMenuSeparator)
        item.flags |= kMenuGrayed | kMenuDisabled; // a separator can never be chosen
    else
        item.label = Sim::Detail::Text16(label);
    menu->items.push_back(item);
    return true;
}

int32_t MenuItemCount(Menu* menu) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!LiveMenus().count(menu)) {
        SetLastError(kErrorInvalidMenuHandle);
        return -1;
    }
    return static_cast<int32_t>(menu->items.size());
}

uint32_t MenuItemId(Menu* menu, int32_t position) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const Menu::Item* item = ItemLocked(menu, position);
    if (!item || item->submenu) return kMenuNoItem;
    if (item->flags & kMenuSeparator) return 0;
    return item->id;
}

Menu* SubMenu(Menu* menu, int32_t position) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const Menu::Item* item = ItemLocked(menu, position);
    return item ? item->submenu : nullptr;
}

int32_t MenuString(Menu* menu, int32_t position, char16_t* buffer, int32_t capacity) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const Menu::Item* item = ItemLocked(menu, position);
    if (!item) {
        if (buffer && capacity > 0) buffer[0] = 0;
        return 0;
    }
    // No buffer: the label's length, as GetMenuStringW answers it.
    if (!buffer) return static_cast<int32_t>(item->label.size());
    if (capacity <= 0) return 0;
    const size_t count = std::min(item->label.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, item->label.data(), count * sizeof(char16_t));
    buffer[count] = 0;
    return static_cast<int32_t>(count);
}

uint32_t MenuState(Menu* menu, int32_t position) {
    Sim::Detail::State& state = Sim::Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const Menu::Item* item = ItemLocked(menu, position);
    if (!item) return kMenuNoItem;
    if (item->submenu) {
        const uint32_t count = static_cast<uint32_t>(item->submenu->items.size());
        return ((count & 0xFF) << 8) | (item->flags & 0xFF);
    }
    return item->flags;
}

} // namespace Os

namespace Sim {

int32_t LiveMenuCount() {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return static_cast<int32_t>(LiveMenus().size());
}

void SetMenuHandleLimit(int32_t limit) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.menuHandleLimit = limit;
}

} // namespace Sim
