// Stored editor menus and their copies.
#include "framework/ace/editor_menus.h"

namespace Kestrune {

void BuildEditorMenus(const json_value&) {}
Os::Menu* StoredMenu(MenuKind) {
    return nullptr;
}
void AppendMenuEntries(Os::Menu*, const json_value&, uint32_t) {}
Os::Menu* CopyMenu(Os::Menu*) {
    return nullptr;
}
void ResetStoredMenus() {}

} // namespace Kestrune
