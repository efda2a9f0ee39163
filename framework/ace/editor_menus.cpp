// Stored editor menus and their copies.
//
// Both the build and the copy walk with an explicit stack: submenus nest to any depth,
// and a deeply nested definition must not exhaust the host thread's stack.
#include "framework/ace/editor_menus.h"

#include "framework/core/ascii_text.h"
#include "framework/core/diagnostics.h"
#include "platform/os.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace Kestrune {

namespace {

Os::Menu* g_storedMenus[3] = {nullptr, nullptr, nullptr};
bool g_menusBuilt = false;

// Labels are read back into a buffer of this size: longer labels arrive cut to 79.
constexpr int32_t kLabelCapacity = 80;

bool IsSeparatorText(const json_value& entry) {
    const char* text = AsText(entry);
    return std::strcmp(text, "---") == 0 || EqualsNoCase(text, "separator");
}

// Appends with a UTF-16 copy of the label that lives only for the call.
void AppendLabelled(Os::Menu* menu, uint32_t flags, uintptr_t idOrSubmenu, const char* label) {
    char16_t* wide = Utf8ToWideAlloc(label);
    Os::AppendMenu(menu, flags, idOrSubmenu, wide ? wide : u"");
    std::free(wide);
}

} // namespace

void AppendMenuEntries(Os::Menu* target, const json_value& entries, uint32_t base) {
    if (target == nullptr || entries.type != json_array) return;
    struct Frame {
        const json_value* array;
        uint32_t next;
        Os::Menu* menu;
    };
    std::vector<Frame> stack{{&entries, 0, target}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.array->Count()) {
            stack.pop_back();
            continue;
        }
        const json_value& entry = (*frame.array)[static_cast<int32_t>(frame.next++)];
        Os::Menu* menu = frame.menu;
        if (entry.type == json_string) {
            if (IsSeparatorText(entry)) Os::AppendMenu(menu, Os::kMenuSeparator, 0, nullptr);
            continue;
        }
        if (entry.type != json_array)
            continue; // numbers, booleans, objects and null are not menu entries
        const json_value& head = entry[0];
        if (head.type == json_string) {
            Os::Menu* submenu = Os::CreatePopupMenu();
            if (submenu == nullptr) continue;
            // The popup is appended before it is filled: the parent then owns it at
            // once, and the host sees the same tree either way.
            AppendLabelled(menu, Os::kMenuPopup, reinterpret_cast<uintptr_t>(submenu),
                           AsText(head));
            // The label itself is element 0; the entries follow it.
            stack.push_back({&entry, 1, submenu});
            continue;
        }
        if (head.type != json_integer) continue;
        const uint32_t id = base + static_cast<uint32_t>(head.u.integer);
        const uint32_t flags = Os::kMenuString | (AsBoolean(entry[2]) ? Os::kMenuGrayed : 0u);
        AppendLabelled(menu, flags, id, AsText(entry[1]));
    }
}

void BuildEditorMenus(const json_value& language) {
    if (g_menusBuilt) return;
    g_menusBuilt = true;
    static const char* const kKeys[] = {"ActionMenu", "ConditionMenu", "ExpressionMenu"};
    static const uint32_t kBases[] = {kActionMenuBase, kConditionMenuBase, kExpressionMenuBase};
    for (int kind = 0; kind < 3; ++kind) {
        g_storedMenus[kind] = Os::CreatePopupMenu();
        AppendMenuEntries(g_storedMenus[kind], language[kKeys[kind]], kBases[kind]);
    }
}

Os::Menu* StoredMenu(MenuKind kind) {
    return g_storedMenus[static_cast<int>(kind)];
}

Os::Menu* CopyMenu(Os::Menu* source) {
    if (source == nullptr) return nullptr;
    struct Frame {
        Os::Menu* from;
        int32_t next;
        Os::Menu* to;
    };
    char16_t label[kLabelCapacity];
    Os::Menu* copy = nullptr;
    Os::Menu* detached = nullptr; // a submenu copy not yet owned by its parent
    // Out of memory (the walk's stack, or an OS layer that reports it by throwing): the
    // host gets no menu rather than an exception or half a menu.
    try {
        copy = Os::CreatePopupMenu();
        if (copy == nullptr) return nullptr;
        std::vector<Frame> stack{{source, 0, copy}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next >= Os::MenuItemCount(frame.from)) {
                stack.pop_back();
                continue;
            }
            const int32_t position = frame.next++;
            Os::Menu* from = frame.from;
            Os::Menu* to = frame.to;
            const uint32_t id = Os::MenuItemId(from, position);
            if (id == 0) {
                Os::AppendMenu(to, Os::kMenuSeparator, 0, nullptr);
                continue;
            }
            label[0] = u'\0';
            Os::MenuString(from, position, label, kLabelCapacity);
            if (id == Os::kMenuNoItem) {
                Os::Menu* inner = Os::SubMenu(from, position);
                if (inner == nullptr) continue; // a bad position, not a submenu
                detached = Os::CreatePopupMenu();
                if (detached == nullptr) continue;
                if (!Os::AppendMenu(to, Os::kMenuPopup, reinterpret_cast<uintptr_t>(detached),
                                    label)) {
                    Os::DestroyMenu(detached);
                    detached = nullptr;
                    continue;
                }
                Os::Menu* innerCopy = detached;
                detached = nullptr;
                stack.push_back({inner, 0, innerCopy});
                continue;
            }
            const uint32_t state = Os::MenuState(from, position);
            const uint32_t flags =
                state == Os::kMenuNoItem ? 0u : state & (Os::kMenuGrayed | Os::kMenuDisabled);
            Os::AppendMenu(to, Os::kMenuString | flags, id, label);
        }
    } catch (const std::bad_alloc&) {
        if (detached) Os::DestroyMenu(detached);
        if (copy) Os::DestroyMenu(copy);
        return nullptr;
    }
    return copy;
}

void ResetStoredMenus() {
    g_storedMenus[0] = g_storedMenus[1] = g_storedMenus[2] = nullptr;
    g_menusBuilt = false;
}

} // namespace Kestrune
