// mfxhost describe and env: what the editor reads from the module, laid out for people.
#include "host/entry_records.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <cstring>
#include <vector>

namespace Mfxhost {

namespace {

// Counted in char16_t units, and an int16_t because that is the type in which the text exports
// take their capacity.
constexpr int16_t kTextCapacity = 1024;

// ---------------------------------------------------------------------------------
// Code names
// ---------------------------------------------------------------------------------

std::string Named(const char* name, uint16_t code) {
    return std::string(name) + " (" + std::to_string(code) + ")";
}

// ---------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------

struct MenuLine {
    // Lines are collected before any is printed, since the right column can be placed only once
    // the widest tree part is known.
    std::string tree;  // connectors and label
    std::string right; // command ID and what it inserts
};

using CodeFromMenu = int16_t(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t);

// Adds one line for each item and calls itself for popups, passing down an indent that keeps the
// connectors of the outer levels. Under a last item, children get blanks instead of a vertical
// bar, so no connector runs past the end of its branch.
void WalkMenu(Os::Menu* menu, const std::string& indent, Session& session, CodeFromMenu code,
              const char* kind, int depth, std::vector<MenuLine>& lines) {
    const int32_t count = Os::MenuItemCount(menu);
    for (int32_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        const std::string branch = indent + (last ? "└─ " : "├─ ");
        const std::string below = indent + (last ? "   " : "│  ");
        const uint32_t state = Os::MenuState(menu, i);
        const uint32_t id = Os::MenuItemId(menu, i);
        char16_t label[256] = {};
        Os::MenuString(menu, i, label, 256);
        // A popup's state carries its item count in the high byte, which can look like
        // the separator bit: popups are recognised first.
        if (Os::Menu* sub = Os::SubMenu(menu, i)) {
            lines.push_back(
                {branch + Utf8(label) + (Os::MenuItemCount(sub) ? "" : "  (empty)"), ""});
            // Bounds the recursion: the top menu is depth 0, and a popup found at depth 32 is
            // still listed but not opened.
            if (depth < 32) WalkMenu(sub, below, session, code, kind, depth + 1, lines);
        } else if (id == 0 || (state != Os::kMenuNoItem && (state & Os::kMenuSeparator))) {
            // kMenuNoItem is ruled out before the bits are tested, because it marks a missing
            // state rather than a set of flags. An item with ID 0 is drawn as a separator too.
            lines.push_back({branch + "──────────", ""});
        } else {
            std::string right = std::to_string(id);
            // The ID printed is the full value, but the module receives it as an int16_t, so 40000
            // would reach it as -25536. Without a translating export the ID stands alone.
            if (code)
                right += std::string("  → ") + kind + " " +
                         std::to_string(code(session.host.Record(), int16_t(id)));
            if (state != Os::kMenuNoItem && (state & (Os::kMenuGrayed | Os::kMenuDisabled)))
                right += "  (greyed)";
            lines.push_back({branch + Utf8(label), right});
        }
    }
}

// Takes over the menu handle and destroys it at the end, so a caller must not use it afterwards. A
// null handle prints a note and returns early.
void PrintMenu(const char* title, void* handle, Session& session, CodeFromMenu code,
               const char* kind) {
    Out(std::string(title) + "\n");
    auto* menu = static_cast<Os::Menu*>(handle);
    if (!menu) {
        Out("  (no menu)\n\n");
        return;
    }
    std::vector<MenuLine> lines;
    WalkMenu(menu, "  ", session, code, kind, 0, lines);
    // Lines without right-hand text are left out of the measure, so a long popup label does not
    // push the column away. If the widest remaining line is 20, the IDs start 22 columns in.
    size_t width = 0;
    for (const MenuLine& line : lines)
        if (!line.right.empty() && Width(line.tree) > width) width = Width(line.tree);
    if (lines.empty()) Out("  (empty)\n");
    for (const MenuLine& line : lines)
        Out(line.right.empty() ? line.tree + "\n" : Pad(line.tree, width + 2) + line.right + "\n");
    Out("\n");
    // The host owns the copy it was given.
    Os::DestroyMenu(menu);
}

// ---------------------------------------------------------------------------------
// A/C/E tables
// ---------------------------------------------------------------------------------

enum class Kind { Action, Condition, Expression };

// Holds the record's address, not a copy. PrintTable reads through it after the infos export has
// been called for the other IDs, so the module's records must stay valid and unchanged until the
// table is printed.
struct Entry {
    int id;
    std::string title;
    const uint16_t* record; // the host part (ID field first), or null
    uint16_t floatFlags;
};

std::string Text(void(KESTRUNE_STDCALL* get)(Host::MainRecord*, int16_t, char16_t*, int16_t),
                 Session& session, int id) {
    if (!get) return "";
    // Zero-filled, so an export that writes nothing yields an empty string. The last unit is set
    // to zero after the call in case the text filled the buffer without a terminator.
    char16_t buffer[kTextCapacity] = {};
    get(session.host.Record(), int16_t(id), buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = 0;
    return Utf8(buffer);
}

std::string ParamTitle(Kind kind, Session& session, int id, int param) {
    // Expression parameters have an export of their own, while actions and conditions use their
    // title exports. The calls are alike, so one pointer serves the three kinds.
    auto get = kind == Kind::Action      ? session.module.GetActionTitle
               : kind == Kind::Condition ? session.module.GetConditionTitle
                                         : session.module.GetExpressionParam;
    if (!get) return "";
    char16_t buffer[kTextCapacity] = {};
    get(session.host.Record(), int16_t(id), int16_t(param), buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = 0;
    return Utf8(buffer);
}

void PrintTable(Kind kind, int count, Session& session) {
    ModuleExports& m = session.module;
    const char* heading = kind == Kind::Action      ? "Actions"
                          : kind == Kind::Condition ? "Conditions"
                                                    : "Expressions";
    auto infos = kind == Kind::Action      ? m.GetActionInfos
                 : kind == Kind::Condition ? m.GetConditionInfos
                                           : m.GetExpressionInfos;
    std::vector<Entry> entries;
    size_t titleWidth = 5;
    for (int id = 0; id < count; ++id) {
        Entry entry{id, "", nullptr, 0};
        entry.title = kind == Kind::Action      ? Text(m.GetActionString, session, id)
                      : kind == Kind::Condition ? Text(m.GetConditionString, session, id)
                                                : Text(m.GetExpressionTitle, session, id);
        if (infos)
            entry.record = static_cast<const uint16_t*>(infos(session.host.Record(), int16_t(id)));
        if (entry.record) entry.floatFlags = Host::RecordView(entry.record).FloatFlags();
        if (Width(entry.title) > titleWidth) titleWidth = Width(entry.title);
        entries.push_back(entry);
    }
    if (titleWidth > 64) titleWidth = 64;

    Out(std::string(heading) + " (" + std::to_string(count) + ")\n");
    const std::string flagsHeading = kind == Kind::Condition    ? "Kind"
                                     : kind == Kind::Expression ? "Returns"
                                                                : "Flags";
    Out("  " + PadLeft("ID", 3) + "  " + Pad("Title", titleWidth) + "  " + Pad(flagsHeading, 20) +
        "Float\n");
    for (const Entry& entry : entries) {
        std::string line = "  " + PadLeft(std::to_string(entry.id), 3) + "  " +
                           Pad(entry.title.empty() ? "(no title)" : entry.title, titleWidth) + "  ";
        if (!entry.record) {
            Out(line + "(no record)\n");
            continue;
        }
        const Host::RecordView view(entry.record);
        const uint16_t flags = view.Flags();
        std::string flagText;
        if (kind == Kind::Condition)
            flagText = flags == 0 ? "triggered" : "every loop " + Hex(flags, 4);
        else if (kind == Kind::Expression)
            flagText = ReturnTypeName(flags);
        else
            flagText = Hex(flags, 4);
        Out(line + Pad(flagText, 20) + Hex(entry.floatFlags, 4) + "\n");
        if (view.Id() != uint16_t(entry.id))
            Out("         record ID " + std::to_string(view.Id()) + " differs\n");
        const uint16_t parameters = view.Count();
        for (int p = 0; p < parameters && p < 16; ++p) {
            const uint16_t code = view.Code(uint32_t(p));
            const bool isFloat = (entry.floatFlags >> p) & 1;
            const std::string codeName = kind == Kind::Expression ? ExpParamCodeName(code, isFloat)
                                                                  : ParamCodeName(code, isFloat);
            const uint16_t paramId = view.ParameterId(uint32_t(p));
            std::string text = "         %" + std::to_string(p) + "  " + Pad(codeName, 18) +
                               ParamTitle(kind, session, entry.id, p);
            if (paramId != 0) text += "  (parameter ID " + std::to_string(paramId) + ")";
            Out(text + "\n");
        }
    }
    Out("\n");
}

// ---------------------------------------------------------------------------------
// About
// ---------------------------------------------------------------------------------

void PrintAbout(Session& session) {
    ModuleExports& m = session.module;
    // The export is passed no capacities, so 260 units is the room each text has. The same figure
    // limits the reading below. If the export is absent, the zeroed buffers print as empty rows.
    char16_t name[260] = {}, author[260] = {}, copyright[260] = {}, comment[260] = {},
             url[260] = {};
    if (m.GetObjInfos)
        m.GetObjInfos(session.host.Record(), nullptr, name, author, copyright, comment, url);
    const char16_t* help = m.GetHelpFileName ? m.GetHelpFileName() : nullptr;
    Out("About\n");
    const struct {
        const char* label;
        const char16_t* text;
        size_t max;
    } rows[] = {{"Name", name, 260},       {"Author", author, 260}, {"Copyright", copyright, 260},
                {"Comment", comment, 260}, {"URL", url, 260},       {"Help file", help, 260}};
    for (const auto& row : rows)
        Out("  " + Pad(row.label, 11) + Utf8(row.text, row.max) + "\n");
    Out("\n");
}

// Takes the lowest byte first, so 0x44434241 reads "ABCD". Bytes outside printable ASCII become
// dots, which keeps the result at four characters.
std::string Identifier(uint32_t value) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = char(value >> (8 * i));
        text += c >= 0x20 && c < 0x7F ? c : '.';
    }
    return text;
}

} // namespace

std::string ParamCodeName(uint16_t code, bool isFloat) {
    if (Host::IsCustomCode(Host::EntryKind::Action, code))
        return "Custom " + std::to_string(code - Host::ParamCode::CustomBase) + " (" +
               std::to_string(code) + ")";
    const char* name = Host::CodeName(Host::EntryKind::Action, code, isFloat);
    return Named(name ? name : "unknown", code);
}

std::string ExpParamCodeName(uint16_t code, bool isFloat) {
    const char* name = Host::CodeName(Host::EntryKind::Expression, code, isFloat);
    return Named(name ? name : "unknown", code);
}

std::string ReturnTypeName(uint16_t code) {
    const Host::ValueKind kind = Host::ResultOf(Host::EntryKind::Expression, code);
    const bool known = code == Host::ReturnCode::Integer || code == Host::ReturnCode::Text ||
                       code == Host::ReturnCode::Float;
    return Named(!known                           ? "unknown"
                 : kind == Host::ValueKind::Text  ? "Text"
                 : kind == Host::ValueKind::Float ? "Float"
                                                  : "Integer",
                 code);
}

int Describe(Session& session) {
    ModuleExports& m = session.module;
    // Zeroed first, so without the export the counts are 0 and the tables come out empty.
    Host::RunObjectInfo info{};
    if (m.GetRunObjectInfos) m.GetRunObjectInfos(session.host.Record(), &info);
    char16_t name[260] = {};
    if (m.GetObjInfos) {
        // The export fills five texts in one call. The heading needs only the name, so the other
        // four go to scratch space that is never read.
        char16_t unused[4][260];
        m.GetObjInfos(session.host.Record(), nullptr, name, unused[0], unused[1], unused[2],
                      unused[3]);
    }
    Out(Utf8(name, 260) + " — as the editor sees it (" + session.modeName + ")\n");
    Out("  identifier " + Identifier(info.Identifier) + "   version " +
        std::to_string(info.Version) + "   EDITDATA " + std::to_string(info.EditDataSize) +
        " bytes   flags " + Hex(info.ObjectFlags, 4) + "   priority " +
        std::to_string(info.Priority) + "\n\n");

    PrintAbout(session);
    Host::MainRecord* record = session.host.Record();
    // The menu getter is called once and its result goes straight to PrintMenu, which destroys it.
    // A missing getter becomes a null handle and is reported as no menu.
    PrintMenu("Action menu", m.GetActionMenu ? m.GetActionMenu(record, nullptr, nullptr) : nullptr,
              session, m.GetActionCodeFromMenu, "action");
    PrintMenu("Condition menu",
              m.GetConditionMenu ? m.GetConditionMenu(record, nullptr, nullptr) : nullptr, session,
              m.GetConditionCodeFromMenu, "condition");
    PrintMenu("Expression menu",
              m.GetExpressionMenu ? m.GetExpressionMenu(record, nullptr, nullptr) : nullptr,
              session, m.GetExpressionCodeFromMenu, "expression");
    PrintTable(Kind::Action, info.ActionCount, session);
    PrintTable(Kind::Condition, info.ConditionCount, session);
    PrintTable(Kind::Expression, info.ExpressionCount, session);
    return 0;
}

int Environment(Session& session) {
    KestruneLoadReport report{};
    // The structure carries its own size, which has to be filled in before the module is handed
    // the report.
    report.size = sizeof report;
    // A missing export and a nonzero result are treated alike, and the report is not read in
    // either case.
    if (!session.module.Kestrune_GetLoadReport ||
        session.module.Kestrune_GetLoadReport(&report) != 0) {
        Err("mfxhost: the module gave no load report\n");
        return 1;
    }
    static const char* const kModes[] = {"built application", "quiet", "editor", "run from editor"};
    const std::string definition = Utf8(report.definitionPath, 260);
    Out("module       " + Utf8(session.module.path) + "\n");
    Out("host mode    " + session.modeName + "\n");
    // The run mode indexes the names, so it is checked against their number first. The raw value
    // is printed beside the name, which keeps an unknown mode identifiable.
    Out("run mode     " + std::string(report.runMode < 4 ? kModes[report.runMode] : "unknown") +
        " (" + std::to_string(report.runMode) + ")\n");
    Out("language     " + Utf8(report.languageCode, 4) + "\n");
    Out("wine         " + std::string(report.isWine ? "yes" : "no") + "\n");
    Out("fusion 2.5   " + std::string(report.isFusion25 ? "yes" : "no") + "\n");
    // An empty path means that no file was used, so the embedded resource is named instead.
    Out("definition   " +
        (definition.empty() ? std::string("module resource 102 (embedded)") : definition) + "\n");
    return 0;
}

// The null is the prepare step: the command has no arguments to check and leaves the invocation as
// it is.
extern const Command kCommand_describe = {
    "describe", "describe",
    "the About texts, the menus and every action, condition and expression as\n"
    "the editor shows them (the default)",
    nullptr, &Describe};

extern const Command kCommand_env = {
    "env", "env",
    "the mode, language and platform the module detected, and where its\n"
    "definition was found",
    nullptr, &Environment};

} // namespace Mfxhost
