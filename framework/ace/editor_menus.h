// The editor's action, condition and expression menus: built once from the definition,
// kept for the process's life, and copied for each editor request.
#pragma once

#include "framework/json/json.h"

#include <cstdint>

namespace Os {
struct Menu;
}

namespace Kestrune {

constexpr uint32_t kActionMenuBase = 25000;
constexpr uint32_t kConditionMenuBase = 26000;
constexpr uint32_t kExpressionMenuBase = 27000;

enum class MenuKind { Action = 0, Condition = 1, Expression = 2 };

// Builds the three stored menus from "ActionMenu", "ConditionMenu" and
// "ExpressionMenu" of language. Only the first call builds; later calls do nothing.
// A missing or mistyped key gives an empty menu. A menu the system refuses to make
// (or to fill: its menu handles are used up) is reported in an error box and left
// null, so that it holds no handles the other menus need.
void BuildEditorMenus(const json_value& language);

// The stored menu of a kind, or null before BuildEditorMenus. Owned by this module.
Os::Menu* StoredMenu(MenuKind kind);

// Fills target from a menu array (used by BuildEditorMenus; exposed for tests).
void AppendMenuEntries(Os::Menu* target, const json_value& entries, uint32_t base);

// A new popup holding a copy of source (separators, submenus, labels cut to 79 units,
// state flags); the caller owns it. Null when source is null or the copy cannot be made
// whole; *systemError (when given) is then the system's error code, or 0 when memory
// ran out or source was null.
Os::Menu* CopyMenu(Os::Menu* source, uint32_t* systemError = nullptr);

// What the editor's menu request gets: a copy of the stored menu of kind, or null after
// an error box saying why (none when the menus were never built: no framework object).
Os::Menu* EditorMenuCopy(MenuKind kind);

} // namespace Kestrune
