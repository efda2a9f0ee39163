// Stored editor menus and their copies.
//
// Both the build and the copy walk with an explicit stack: submenus nest to any depth,
// and a deeply nested definition must not exhaust the host thread's stack.
#include "framework/ace/editor_menus.h"

#include "framework/ace/editor_menus_testing.h"
#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "platform/os.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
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

// Appends with a UTF-16 copy of the label that lives only for the call: on the stack when
// it fits (a UTF-8 text never needs more UTF-16 units than it has bytes).
bool AppendLabelled(Os::Menu* menu, uint32_t flags, uintptr_t idOrSubmenu, const char* label) {
    char16_t buffer[128];
    if (std::strlen(label) < std::size(buffer))
        return Os::AppendMenuItem(menu, flags, idOrSubmenu,
                                  Utf8ToWideBuffer(buffer, label, std::size(buffer)));
    char16_t* wide = Utf8ToWideAlloc(label);
    const bool appended = Os::AppendMenuItem(menu, flags, idOrSubmenu, wide ? wide : u"");
    std::free(wide);
    return appended;
}

const char* const kMenuNames[] = {"action", "condition", "expression"};

// Fills target from entries; stops at the first menu the system refuses (answering
// false, with its error code in *error), leaving target with what was appended.
bool FillMenu(Os::Menu* target, const json_value& entries, uint32_t base, uint32_t* error) {
    if (target == nullptr || entries.type != json_array) return true;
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
        bool appended = true;
        if (entry.type == json_string) {
            if (IsSeparatorText(entry))
                appended = Os::AppendMenuItem(menu, Os::kMenuSeparator, 0, nullptr);
        } else if (entry.type != json_array) {
            // numbers, booleans, objects and null are not menu entries
        } else if (entry[0].type == json_string) {
            Os::Menu* submenu = Os::CreatePopupMenu();
            if (submenu == nullptr) {
                *error = Os::LastError();
                return false;
            }
            // The popup is appended before it is filled: the parent then owns it at
            // once, and the host sees the same tree either way.
            if (!AppendLabelled(menu, Os::kMenuPopup, reinterpret_cast<uintptr_t>(submenu),
                                AsText(entry[0]))) {
                *error = Os::LastError();
                Os::DestroyMenu(submenu);
                return false;
            }
            // The label itself is element 0; the entries follow it.
            stack.push_back({&entry, 1, submenu});
        } else if (entry[0].type == json_integer) {
            const uint32_t id = base + static_cast<uint32_t>(entry[0].u.integer);
            const uint32_t flags = Os::kMenuString | (AsBoolean(entry[2]) ? Os::kMenuGrayed : 0u);
            appended = AppendLabelled(menu, flags, id, AsText(entry[1]));
        }
        if (!appended) {
            *error = Os::LastError();
            return false;
        }
    }
    return true;
}

} // namespace

void AppendMenuEntries(Os::Menu* target, const json_value& entries, uint32_t base) {
    uint32_t error = 0;
    FillMenu(target, entries, base, &error);
}

void BuildEditorMenus(const json_value& language) {
    if (g_menusBuilt) return;
    g_menusBuilt = true;
    static const char* const kKeys[] = {"ActionMenu", "ConditionMenu", "ExpressionMenu"};
    static const uint32_t kBases[] = {kActionMenuBase, kConditionMenuBase, kExpressionMenuBase};
    for (int kind = 0; kind < 3; ++kind) {
        uint32_t error = 0;
        Os::Menu* menu = Os::CreatePopupMenu();
        if (menu == nullptr) {
            error = Os::LastError();
        } else if (!FillMenu(menu, language[kKeys[kind]], kBases[kind], &error)) {
            // Half a menu would hold on to the handles the other menus need, and would
            // offer the editor a menu that silently lacks entries.
            Os::DestroyMenu(menu);
            menu = nullptr;
        }
        g_storedMenus[kind] = menu;
        if (menu == nullptr)
            ErrorBox(u"Kestrune error",
                     u"Couldn't build the %hs menu: the system refused a menu (error %u). "
                     u"The editor gets no %hs menu; the rest of the object works.",
                     kMenuNames[kind], error, kMenuNames[kind]);
    }
}

Os::Menu* StoredMenu(MenuKind kind) {
    return g_storedMenus[static_cast<int>(kind)];
}

Os::Menu* CopyMenu(Os::Menu* source, uint32_t* systemError) {
    if (systemError) *systemError = 0;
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
        if (copy == nullptr) {
            if (systemError) *systemError = Os::LastError();
            return nullptr;
        }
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
                if (!Os::AppendMenuItem(to, Os::kMenuSeparator, 0, nullptr)) break;
                continue;
            }
            label[0] = u'\0';
            Os::MenuString(from, position, label, kLabelCapacity);
            if (id == Os::kMenuNoItem) {
                Os::Menu* inner = Os::SubMenu(from, position);
                if (inner == nullptr) continue; // a bad position, not a submenu
                detached = Os::CreatePopupMenu();
                if (detached == nullptr ||
                    !Os::AppendMenuItem(to, Os::kMenuPopup, reinterpret_cast<uintptr_t>(detached),
                                        label))
                    break;
                Os::Menu* innerCopy = detached;
                detached = nullptr;
                stack.push_back({inner, 0, innerCopy});
                continue;
            }
            const uint32_t state = Os::MenuState(from, position);
            const uint32_t flags =
                state == Os::kMenuNoItem ? 0u : state & (Os::kMenuGrayed | Os::kMenuDisabled);
            if (!Os::AppendMenuItem(to, Os::kMenuString | flags, id, label)) break;
        }
        if (!stack.empty()) {
            // The system refused a menu or an item: no half copy either.
            if (systemError) *systemError = Os::LastError();
            if (detached) Os::DestroyMenu(detached);
            Os::DestroyMenu(copy);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        if (detached) Os::DestroyMenu(detached);
        if (copy) Os::DestroyMenu(copy);
        return nullptr;
    }
    return copy;
}

Os::Menu* EditorMenuCopy(MenuKind kind) {
    if (!g_menusBuilt) return nullptr; // no framework object: its build said why
    const int index = static_cast<int>(kind);
    Os::Menu* stored = g_storedMenus[index];
    uint32_t error = 0;
    Os::Menu* copy = stored ? CopyMenu(stored, &error) : nullptr;
    if (copy) return copy;
    // The box must not turn a lack of memory into an exception towards the host.
    try {
        if (stored == nullptr)
            ErrorBox(u"Kestrune error",
                     u"The %hs menu could not be built when the object was loaded, so the "
                     u"editor gets none.",
                     kMenuNames[index]);
        else if (error != 0)
            ErrorBox(u"Kestrune error",
                     u"Couldn't copy the %hs menu for the editor: the system refused a menu "
                     u"(error %u).",
                     kMenuNames[index], error);
        else
            ErrorBox(u"Kestrune error",
                     u"Couldn't copy the %hs menu for the editor: out of memory.",
                     kMenuNames[index]);
    } catch (...) {
        LogSwallowedException(u"Editor menu copy");
    }
    return nullptr;
}

void ResetStoredMenus() {
    g_storedMenus[0] = g_storedMenus[1] = g_storedMenus[2] = nullptr;
    g_menusBuilt = false;
}

} // namespace Kestrune
