// mfxhost lint FILE: for extension authors. Loads the module with FILE as its definition,
// asks everything the editor asks (About, menus, every record, title and parameter
// title) and lists each box the module would show the user, with where it came from;
// JSON errors also as FILE:LINE:CHAR for editors that jump to them. Exit 1 on any box.
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <cstdlib>
#include <cstring>

namespace Mfxhost {

namespace {

constexpr int16_t kTextCapacity = 1024;

int PrepareLint(Invocation& invocation) {
    if (invocation.args.size() != 1 || invocation.args[0].empty() || invocation.args[0][0] == '-')
        return UsageError("lint needs one definition file: mfxhost lint FILE");
    if (!invocation.definitionPath.empty() && invocation.definitionPath != invocation.args[0])
        return UsageError("lint FILE and --definition name two different files");
    invocation.definitionPath = invocation.args[0];
    // The update check has nothing to say about a definition, and its answer would
    // depend on the network.
    invocation.files.push_back(SimHostFile{u"..\\Kestrune.ini", "DisableUpdateCheckFor=*\n"});
    // Lint calls Initialize itself, so that a refused load is part of its report.
    invocation.initialize = false;
    SetBoxesQuiet(true);
    return kContinue;
}

uint16_t Word(const void* record, int index) {
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 2 * index, 2);
    return value;
}

using CodeFromMenu = int16_t(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t);

// Counts the menu's items, asking the module for each item's code as the editor does.
int CountItems(Os::Menu* menu, Session& session, CodeFromMenu code, int depth) {
    int items = 0;
    const int32_t count = Os::MenuItemCount(menu);
    for (int32_t i = 0; i < count; ++i) {
        if (Os::Menu* sub = Os::SubMenu(menu, i)) {
            if (depth < 64) items += CountItems(sub, session, code, depth + 1);
            continue;
        }
        const uint32_t id = Os::MenuItemId(menu, i);
        if (id == 0 || id == Os::kMenuNoItem) continue;
        if (code) code(session.host.Record(), int16_t(id));
        ++items;
    }
    return items;
}

int AskMenu(const char* name,
            void*(KESTRUNE_STDCALL* get)(Host::MainRecord*, Host::ObjectInfo*, void*),
            CodeFromMenu code, Session& session) {
    SetBoxContext(name);
    if (!get) return 0;
    auto* menu = static_cast<Os::Menu*>(get(session.host.Record(), nullptr, nullptr));
    if (!menu) return 0;
    const int items = CountItems(menu, session, code, 0);
    Os::DestroyMenu(menu); // the host owns its copy
    return items;
}

// Every request the editor makes about one kind's entries.
void AskEntries(const char* kind, int count, Session& session) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    const bool action = std::strcmp(kind, "action") == 0;
    const bool condition = std::strcmp(kind, "condition") == 0;
    auto infos = action ? m.GetActionInfos : condition ? m.GetConditionInfos : m.GetExpressionInfos;
    auto text = action      ? m.GetActionString
                : condition ? m.GetConditionString
                            : m.GetExpressionString;
    auto param = action ? m.GetActionTitle : condition ? m.GetConditionTitle : m.GetExpressionParam;
    char16_t buffer[kTextCapacity];
    for (int id = 0; id < count; ++id) {
        SetBoxContext(std::string(kind) + " " + std::to_string(id));
        const void* info = infos ? infos(record, int16_t(id)) : nullptr;
        if (text) text(record, int16_t(id), buffer, kTextCapacity);
        if (!action && !condition && m.GetExpressionTitle)
            m.GetExpressionTitle(record, int16_t(id), buffer, kTextCapacity);
        const int parameters = info ? Word(info, 2) : 0;
        for (int p = 0; p < parameters && p < 16 && param; ++p)
            param(record, int16_t(id), int16_t(p), buffer, kTextCapacity);
    }
}

// The reader's position in a box's text ("Line 3, char 7: text", or "text (at line 3,
// char 7)") as FILE:LINE:COLUMN: error: text. The reader counts line 1's bytes from 0
// and later lines' from 1; editors count every line from 1.
std::string JsonPosition(const std::string& file, const std::string& boxText) {
    for (const char* marker : {"Line ", "at line "}) {
        const size_t at = boxText.find(marker);
        if (at == std::string::npos) continue;
        const char* digits = boxText.c_str() + at + std::strlen(marker);
        char* end = nullptr;
        const long line = std::strtol(digits, &end, 10);
        if (end == digits || std::strncmp(end, ", char ", 7) != 0) continue;
        const char* charDigits = end + 7;
        const long offset = std::strtol(charDigits, &end, 10);
        if (end == charDigits) continue;
        std::string message;
        if (marker[0] == 'L') {
            message = end;
            if (message.compare(0, 2, ": ") == 0) message.erase(0, 2);
        } else {
            // "text (at line": the text runs from the line's start to the bracket.
            size_t from = boxText.rfind('\n', at);
            from = from == std::string::npos ? 0 : from + 1;
            message = boxText.substr(from, at - from);
            if (message.size() >= 2 && message.compare(message.size() - 2, 2, " (") == 0)
                message.resize(message.size() - 2);
        }
        const size_t newline = message.find('\n');
        if (newline != std::string::npos) message.resize(newline);
        const long column = line == 1 ? offset + 1 : offset;
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) +
               ": error: " + message + "\n";
    }
    return "";
}

// Each line of text (ending in a line feed) two spaces further in.
std::string Indented(const std::string& text) {
    std::string out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        out += "  " + text.substr(start, end - start);
        start = end;
    }
    return out;
}

int Lint(Session& session) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    const std::string& file = session.invocation->definitionPath;

    SetBoxContext("load (Initialize)");
    const bool loaded = m.Initialize(record, session.host.QuietFlag()) == 0;
    int menuItems = 0;
    Host::RunObjectInfo info{};
    // Findings about another definition than FILE would mislead.
    if (!TookDefinition(session)) {
        if (loaded && m.Free) m.Free(record);
        return kExitUsage;
    }
    if (loaded) {
        SetBoxContext("object information");
        if (m.GetRunObjectInfos) m.GetRunObjectInfos(record, &info);
        char16_t about[5][260];
        if (m.GetObjInfos)
            m.GetObjInfos(record, nullptr, about[0], about[1], about[2], about[3], about[4]);
        if (m.GetHelpFileName) m.GetHelpFileName();
        if (m.GetDependencies) m.GetDependencies();
        menuItems += AskMenu("action menu", m.GetActionMenu, m.GetActionCodeFromMenu, session);
        menuItems +=
            AskMenu("condition menu", m.GetConditionMenu, m.GetConditionCodeFromMenu, session);
        menuItems +=
            AskMenu("expression menu", m.GetExpressionMenu, m.GetExpressionCodeFromMenu, session);
        AskEntries("action", info.ActionCount, session);
        AskEntries("condition", info.ConditionCount, session);
        AskEntries("expression", info.ExpressionCount, session);
        SetBoxContext("unload (Free)");
        if (m.Free) m.Free(record);
    }

    const std::vector<ShownBox> boxes = TakeShownBoxes();
    if (loaded && boxes.empty()) {
        Out(file + ": no problems: " + std::to_string(info.ActionCount) + " actions, " +
            std::to_string(info.ConditionCount) + " conditions, " +
            std::to_string(info.ExpressionCount) + " expressions, " + std::to_string(menuItems) +
            " menu items\n");
        return kExitSuccess;
    }
    for (const ShownBox& shown : boxes)
        Out(JsonPosition(file, Utf8(shown.box.text)));
    std::string during;
    for (const ShownBox& shown : boxes) {
        if (shown.during != during) {
            during = shown.during;
            Out("at " + during + ":\n");
        }
        Out(Indented(BoxText(shown.box, shown.answer)));
    }
    Out(file + ": " + std::to_string(boxes.size()) + (boxes.size() == 1 ? " box" : " boxes") +
        (loaded ? "" : "; the module refused to load") + "\n");
    return kExitModuleFailure;
}

} // namespace

extern const Command kCommand_lint = {
    "lint", "lint FILE",
    "for extension authors: load the module with FILE as its definition, ask\n"
    "everything the editor asks and list every box the user would see (JSON\n"
    "errors also as FILE:LINE:CHAR); exit 1 when there is any",
    &PrepareLint, &Lint};

} // namespace Mfxhost
