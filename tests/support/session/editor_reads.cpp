// Reading menus, records and texts as the editor does.
#include "tests/support/session/editor_reads.h"

#include "platform/os.h"
#include "tests/support/session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace Session {

namespace {

// Turns what the module hands the editor into plain vectors and strings that a test can compare.
// ReadMenu fetches a menu and WalkMenu goes through it depth first, adding each command to the one
// out list, which Ids and IdOf then query. The readers of texts, records and rows stand alone, and
// nothing is kept between calls.
void WalkMenu(Os::Menu* menu, const std::string& prefix, Host::MainRecord* record,
              CodeFromMenu code, int depth, std::vector<MenuCommand>& out) {
    const int32_t count = Os::MenuItemCount(menu);
    for (int32_t i = 0; i < count; ++i) {
        char16_t label[128] = {};
        Os::MenuString(menu, i, label, 128);
        const std::string path = prefix + Utf8(label);
        if (Os::Menu* sub = Os::SubMenu(menu, i)) {
            // The top menu is depth 0 and depth 16 is the deepest one read, so the recursion ends
            // even for a menu nested in itself.
            if (depth < 16) WalkMenu(sub, path + "/", record, code, depth + 1, out);
            continue;
        }
        const uint32_t id = Os::MenuItemId(menu, i);
        if (id == 0) continue; // a separator
        // The menu's item ID is not yet the module's own: code translates it, taking it as 16
        // bits.
        out.push_back(MenuCommand{path, code(record, int16_t(id))});
    }
}

} // namespace

std::vector<MenuCommand> ReadMenu(MenuGetter get, CodeFromMenu code, Host::MainRecord* record) {
    std::vector<MenuCommand> commands;
    void* menu = get(record, nullptr, nullptr);
    EXPECT_NE(menu, nullptr);
    // EXPECT_NE records the failure but carries on, so this return is what keeps a null menu out
    // of WalkMenu.
    if (!menu) return commands;
    WalkMenu(static_cast<Os::Menu*>(menu), "", record, code, 0, commands);
    Os::DestroyMenu(static_cast<Os::Menu*>(menu));
    return commands;
}

std::vector<int16_t> Ids(const std::vector<MenuCommand>& commands) {
    std::vector<int16_t> ids;
    for (const MenuCommand& command : commands)
        ids.push_back(command.id);
    // Sorted, the list compares directly with Range whatever the menu's order; an ID that occurs
    // twice stays twice and shows as a difference.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int16_t> Range(int16_t count, std::vector<int16_t> leftOut) {
    std::vector<int16_t> ids;
    // Range(4, {1}) gives 0, 2, 3; a count of 0 gives an empty list.
    for (int16_t id = 0; id < count; ++id)
        if (std::find(leftOut.begin(), leftOut.end(), id) == leftOut.end()) ids.push_back(id);
    return ids;
}

int16_t IdOf(const std::vector<MenuCommand>& commands, const std::string& path) {
    for (const MenuCommand& command : commands)
        if (command.path == path) return command.id;
    return -1;
}

std::string Text(TextGetter get, Host::MainRecord* record, int16_t id) {
    // Zeroed first, so a getter that writes nothing reads as an empty text.
    char16_t buffer[256] = {};
    get(record, id, buffer, 256);
    return Utf8(buffer);
}

std::string ParamText(ParamGetter get, Host::MainRecord* record, int16_t id, int16_t param) {
    char16_t buffer[256] = {};
    get(record, id, param, buffer, 256);
    return Utf8(buffer);
}

Record ReadRecord(void* info) {
    Record record;
    if (!info) return record;
    uint16_t head[3];
    std::memcpy(head, info, sizeof head);
    record.id = head[0];
    record.flags = head[1];
    record.codes.resize(head[2]);
    // The codes start after the three 16-bit head words, at byte 6; a count of 2 copies 4 bytes.
    if (head[2])
        std::memcpy(record.codes.data(), static_cast<const uint8_t*>(info) + 6, 2u * head[2]);
    return record;
}

std::string HostBytes(const SimHost& host, void* edPtr) {
    return std::string(static_cast<const char*>(edPtr), host.EditDataSize(edPtr));
}

const SimPropertyRow* Row(const std::vector<SimPropertyRow>& rows, const std::u16string& title) {
    // The first match wins, and the pointer holds only as long as rows is unchanged.
    for (const SimPropertyRow& row : rows)
        if (row.title == title) return &row;
    return nullptr;
}

} // namespace Session
