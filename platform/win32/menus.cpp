// Win32 backend: popup menus.
#include "platform/win32/win32.h"

namespace {

HMENU Handle(Os::Menu* menu) {
    return reinterpret_cast<HMENU>(menu);
}

} // namespace

namespace Os {

Menu* CreatePopupMenu() {
    return reinterpret_cast<Menu*>(::CreatePopupMenu());
}

// Windows destroys the submenus along with the menu, so a submenu attached to it needs no call of
// its own.
void DestroyMenu(Menu* menu) {
    if (menu) ::DestroyMenu(Handle(menu));
}

bool AppendMenuItem(Menu* menu, uint32_t flags, uintptr_t idOrSubmenu, const char16_t* label) {
    // A separator has no text, so its label is ignored.
    const wchar_t* text = (flags & kMenuSeparator) ? nullptr : Win32::Wide(label);
    return ::AppendMenuW(Handle(menu), flags, idOrSubmenu, text) != FALSE;
}

int32_t MenuItemCount(Menu* menu) {
    return ::GetMenuItemCount(Handle(menu));
}

// Gives 0xFFFFFFFF for an item that opens a submenu, as it has no command ID.
uint32_t MenuItemId(Menu* menu, int32_t position) {
    return ::GetMenuItemID(Handle(menu), position);
}

Menu* SubMenu(Menu* menu, int32_t position) {
    return reinterpret_cast<Menu*>(::GetSubMenu(Handle(menu), position));
}

int32_t MenuString(Menu* menu, int32_t position, char16_t* buffer, int32_t capacity) {
    return ::GetMenuStringW(Handle(menu), static_cast<UINT>(position), Win32::Wide(buffer),
                            capacity, MF_BYPOSITION);
}

// Gives 0xFFFFFFFF when there is no such item, so test for that before testing single flags.
uint32_t MenuState(Menu* menu, int32_t position) {
    return ::GetMenuState(Handle(menu), static_cast<UINT>(position), MF_BYPOSITION);
}

} // namespace Os
