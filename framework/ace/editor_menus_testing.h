// Test-only hooks of the editor menus.
#pragma once

namespace Kestrune {

// Forgets the stored menus (they are not destroyed) so the next
// BuildEditorMenus builds again.
void ResetStoredMenus();

} // namespace Kestrune
