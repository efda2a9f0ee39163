// mfxhost lint FILE: for extension authors. Checks FILE as a definition (its shape, keys,
// type names, menus, properties, defaults, language blocks; lint_*.cpp), then loads the
// module with FILE as its definition, asks everything the editor asks (About, menus,
// every record, title and parameter title, a new object) and places each box the module
// shows at the element it is about. Every finding reads FILE:LINE:CHAR: error|warning:
// for editors that jump to them; exit 1 on any error.
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/lint_checks.h"
#include "tools/mfxhost/lint_positions.h"
#include "tools/mfxhost/phrase_search.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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

using LintChecks::Finding;
using LintChecks::Severity;

struct ParsedTree {
    Kestrune::json_value* root = nullptr;
    ~ParsedTree() { Kestrune::FreeJSON(root); }
};

// The boxes placed at findings: for each box, the finding it belongs to (or -1). A box
// belongs to the first finding, in the block the module reads if it can, whose
// expected words it holds; a box that follows from another (a later box of the same
// request, holding none of those words) goes with that one.
//
// Every finding's words go into one search, and each distinct phrase keeps its findings
// in order with a cursor past those already used (a finding once used stays used), so
// the work grows with the boxes and findings, not with their product.
std::vector<int> PlaceBoxes(const std::vector<ShownBox>& boxes,
                            const std::vector<Finding>& findings) {
    struct Holders {
        std::vector<size_t> all, chosen; // the findings with the phrase; those in the block
        size_t nextUnused = 0, nextUnusedChosen = 0;
    };
    PhraseSearch search;
    std::vector<Holders> holders;
    for (size_t f = 0; f < findings.size(); ++f)
        for (const std::string& words : findings[f].boxes) {
            const size_t phrase = search.Add(words);
            if (phrase == holders.size()) holders.emplace_back();
            std::vector<size_t>& all = holders[phrase].all;
            if (!all.empty() && all.back() == f) continue; // one finding, the words twice
            all.push_back(f);
            if (findings[f].inChosenBlock) holders[phrase].chosen.push_back(f);
        }
    std::vector<bool> used(findings.size(), false);
    // The first finding of list from cursor on that is not used yet, or SIZE_MAX.
    auto firstUnused = [&used](const std::vector<size_t>& list, size_t& cursor) {
        while (cursor < list.size() && used[list[cursor]])
            ++cursor;
        return cursor < list.size() ? list[cursor] : SIZE_MAX;
    };
    std::vector<int> placed(boxes.size(), -1);
    int last = -1;
    std::string lastDuring;
    for (size_t b = 0; b < boxes.size(); ++b) {
        const std::string text = Utf8(boxes[b].box.title) + "\n" + Utf8(boxes[b].box.text);
        size_t chosen = SIZE_MAX, unused = SIZE_MAX, any = SIZE_MAX;
        for (size_t phrase : search.Occurring(text)) {
            Holders& h = holders[phrase];
            chosen = std::min(chosen, firstUnused(h.chosen, h.nextUnusedChosen));
            unused = std::min(unused, firstUnused(h.all, h.nextUnused));
            any = std::min(any, h.all.front());
        }
        const size_t first = chosen != SIZE_MAX ? chosen : unused != SIZE_MAX ? unused : any;
        int found = first == SIZE_MAX ? -1 : int(first);
        if (found < 0 && last >= 0 && boxes[b].during == lastDuring) found = last;
        if (found >= 0) {
            used[size_t(found)] = true;
            last = found;
            lastDuring = boxes[b].during;
        }
        placed[b] = found;
    }
    return placed;
}

// The entry a request was about ("action 3": Actions[3] of the block the module reads),
// with its position; "" when the request was about no entry.
std::string EntryOfRequest(const Kestrune::json_value& root, const PositionTable& positions,
                           const std::string& during, TextPosition& at) {
    static const char* const kLists[][2] = {
        {"action ", "Actions"}, {"condition ", "Conditions"}, {"expression ", "Expressions"}};
    for (const auto& list : kLists) {
        const size_t length = std::strlen(list[0]);
        if (during.compare(0, length, list[0]) != 0) continue;
        std::string name;
        bool several = false;
        const Kestrune::json_value* block = LintChecks::ChosenBlock(root, name, several);
        if (!block) return "";
        const int32_t id = std::atoi(during.c_str() + length);
        const Kestrune::json_value& entry = (*block)[list[1]][id];
        if (entry.type == Kestrune::json_none) return "";
        at = positions.Value(entry);
        return (several ? name + "." : "") + list[1] + "[" + std::to_string(id) + "]";
    }
    return "";
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Line(const std::string& file, const TextPosition& at, Severity severity,
                 const std::string& element, const std::string& message) {
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
           (severity == Severity::Error ? "error: " : "warning: ") +
           (element.empty() ? "" : element + ": ") + message + "\n";
}

// The module's own requests, as the editor makes them; the boxes they bring are
// recorded. False when the module refused to load.
// refused: the module did not take FILE (it read another definition).
bool AskTheModule(Session& session, Host::RunObjectInfo& info, int& menuItems, bool& refused) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();

    SetBoxContext("load (Initialize)");
    const bool loaded = m.Initialize(record, session.host.QuietFlag()) == 0;
    // Findings about another definition than FILE would mislead.
    if (!TookDefinition(session)) {
        if (loaded && m.Free) m.Free(record);
        refused = true;
        return false;
    }
    if (!loaded) return false;
    SetBoxContext("object information");
    if (m.GetRunObjectInfos) m.GetRunObjectInfos(record, &info);
    char16_t about[5][260];
    if (m.GetObjInfos)
        m.GetObjInfos(record, nullptr, about[0], about[1], about[2], about[3], about[4]);
    if (m.GetHelpFileName) m.GetHelpFileName();
    if (m.GetDependencies) m.GetDependencies();
    menuItems += AskMenu("action menu", m.GetActionMenu, m.GetActionCodeFromMenu, session);
    menuItems += AskMenu("condition menu", m.GetConditionMenu, m.GetConditionCodeFromMenu, session);
    menuItems +=
        AskMenu("expression menu", m.GetExpressionMenu, m.GetExpressionCodeFromMenu, session);
    AskEntries("action", info.ActionCount, session);
    AskEntries("condition", info.ConditionCount, session);
    AskEntries("expression", info.ExpressionCount, session);
    // A new object takes every property's default: the boxes of a bad default come here.
    SetBoxContext("a new object (CreateObject)");
    if (m.CreateObject) {
        SimHost& host = session.host;
        void* edPtr = host.NewEditData(info.EditDataSize < 20 ? 20 : info.EditDataSize);
        m.CreateObject(record, nullptr, edPtr);
        host.FreeEditData(host.CurrentEditData(edPtr));
    }
    SetBoxContext("unload (Free)");
    if (m.Free) m.Free(record);
    return true;
}

int Lint(Session& session) {
    const std::string& file = session.invocation->definitionPath;

    // The file as the reader sees it, checked before the module is asked.
    std::string text;
    ParsedTree tree;
    std::unique_ptr<PositionTable> positions;
    std::vector<Finding> findings;
    if (ReadHostFile(file, text)) {
        char message[256];
        tree.root = Kestrune::ParseJSON(text.c_str(), text.size(), message, sizeof message);
        if (tree.root) {
            positions = std::make_unique<PositionTable>(text, tree.root);
            findings = LintChecks::CheckDefinition(*tree.root, *positions);
        }
    }

    Host::RunObjectInfo info{};
    int menuItems = 0;
    bool refused = false;
    const bool loaded = AskTheModule(session, info, menuItems, refused);
    if (refused) return kExitUsage;
    const std::vector<ShownBox> boxes = TakeShownBoxes();
    const std::vector<int> placed = PlaceBoxes(boxes, findings);

    // The titles of each finding's boxes, in the order shown, each once.
    std::vector<std::vector<std::string>> titlesOf(findings.size());
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (placed[b] < 0) continue;
        std::vector<std::string>& titles = titlesOf[size_t(placed[b])];
        const std::string title = Utf8(boxes[b].box.title);
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
    }
    size_t errors = 0, warnings = 0;
    for (size_t f = 0; f < findings.size(); ++f) {
        const Finding& finding = findings[f];
        std::string message = finding.message;
        const std::vector<std::string>& titles = titlesOf[f];
        for (size_t t = 0; t < titles.size(); ++t)
            message += (t == 0 ? " [the module shows \"" : ", \"") + titles[t] + "\"" +
                       (t + 1 == titles.size() ? "]" : "");
        (finding.severity == Severity::Error ? errors : warnings) += 1;
        Out(Line(file, finding.at, finding.severity, finding.element, message));
    }
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (placed[b] >= 0) continue;
        ++errors;
        const std::string syntax = JsonPosition(file, Utf8(boxes[b].box.text));
        if (!syntax.empty()) {
            Out(syntax);
            continue;
        }
        std::string first = Utf8(boxes[b].box.text);
        first = first.substr(0, first.find('\n'));
        TextPosition at;
        const std::string element =
            tree.root ? EntryOfRequest(*tree.root, *positions, boxes[b].during, at) : "";
        Out(Line(file, at, Severity::Error, element,
                 "the module shows \"" + Utf8(boxes[b].box.title) + "\" at " + boxes[b].during +
                     ": " + first));
    }

    if (loaded && errors == 0 && boxes.empty()) {
        Out(file + ": " +
            (warnings ? "no errors, " + Plural(warnings, "warning", "warnings")
                      : std::string("no problems")) +
            ": " + std::to_string(info.ActionCount) + " actions, " +
            std::to_string(info.ConditionCount) + " conditions, " +
            std::to_string(info.ExpressionCount) + " expressions, " + std::to_string(menuItems) +
            " menu items\n");
        return kExitSuccess;
    }
    std::string during;
    for (const ShownBox& shown : boxes) {
        if (shown.during != during) {
            during = shown.during;
            Out("at " + during + ":\n");
        }
        Out(Indented(BoxText(shown.box, shown.answer)));
    }
    std::string summary = Plural(errors, "error", "errors");
    if (warnings) summary += ", " + Plural(warnings, "warning", "warnings");
    if (!boxes.empty()) summary += "; " + Plural(boxes.size(), "box", "boxes");
    Out(file + ": " + summary + (loaded ? "" : "; the module refused to load") + "\n");
    return errors || !loaded ? kExitModuleFailure : kExitSuccess;
}

} // namespace

extern const Command kCommand_lint = {
    "lint", "lint FILE",
    "for extension authors: check FILE as a definition, load the module with it,\n"
    "ask everything the editor asks and place every box the user would see; each\n"
    "finding as FILE:LINE:CHAR: error|warning: ELEMENT: text; exit 1 on an error",
    &PrepareLint, &Lint};

} // namespace Mfxhost
