// mfxhost run [EDITDATA] [--script FILE]: a frame with one object, as a Windows run of an
// application drives it, created from the saved properties when given. Without a script
// every action is run with sample parameters, every condition and every expression is
// evaluated; with one, its calls are made in order with their values (run_script.h).
// Each answer is printed with the result flags the module set; a message box the module
// shows is printed under the call that caused it.
#include "host/entry_records.h"
#include "simhost/host_clock.h"
#include "simhost/run_host.h"
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/run_script.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Mfxhost {

namespace {

// The capacity handed to the module, counted in char16_t units and not bytes; it is int16_t
// because the string exports take it as one.
constexpr int16_t kTextCapacity = 1024;
// The widest the shared title column may get, so that one very long title does not push the other
// columns out for the whole table.
constexpr size_t kMaxTitleWidth = 64;

using StringExport = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, char16_t*, int16_t);
using InfosExport = void*(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t);

// Asks the module for one title. A missing export gives an empty title, so callers can print their
// row without testing for it.
std::string Title(StringExport get, Session& session, int id) {
    if (!get) return "";
    char16_t buffer[kTextCapacity] = {};
    get(session.host.Record(), int16_t(id), buffer, kTextCapacity);
    // The zeroed buffer makes a call that writes nothing read as an empty text; this last zero
    // stops the conversion inside the buffer even when the module filled all of it.
    buffer[kTextCapacity - 1] = 0;
    return Utf8(buffer);
}

// Total for the whole run, which RunSession turns into its exit code. Only PrintBoxes adds to it,
// so a box taken from the list in another way does not affect the result.
size_t boxesShown = 0;

// The boxes the last call showed, under its line.
void PrintBoxes() {
    for (const ShownBox& shown : TakeShownBoxes()) {
        ++boxesShown;
        std::string text = BoxText(shown.box, shown.answer);
        std::string indented;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            indented += "         " + text.substr(start, end - start + 1);
            start = end == std::string::npos ? text.size() : end + 1;
        }
        Out(indented);
    }
}

// How the host hands out each of an action's or condition's parameters: all of the
// record's, whatever the definition passes its function.
Host::EntryPlan EventPlan(const void* record) {
    return Host::PlanEntry(Host::EntryKind::Action, Host::RecordView(record));
}

bool IsText(Host::ParameterRead read) {
    return read == Host::ParameterRead::Text || read == Host::ParameterRead::StringComparison;
}

// A parameter of each kind the action asks for, and how it reads.
std::vector<SimParam> SampleParameters(const void* record, std::string& shown) {
    std::vector<SimParam> params;
    if (!record) return params;
    const Host::RecordView view(record);
    const Host::EntryPlan plan = EventPlan(record);
    for (uint32_t p = 0; p < plan.count; ++p) {
        const uint16_t code = view.Code(p);
        const Host::ParameterRead read = plan.Read(p);
        if (!shown.empty()) shown += ", ";
        if (IsText(read)) {
            params.push_back(SimParam::Text(u"sample", code));
            shown += "\"sample\"";
        } else if (read == Host::ParameterRead::Float) {
            params.push_back(SimParam::Float(1.5f));
            shown += "1.5";
        } else if (read == Host::ParameterRead::Object) {
            params.push_back(SimParam::Object(0));
            shown += "object 0";
        } else {
            const bool time = read == Host::ParameterRead::Time;
            params.push_back(SimParam::Integer(time ? 1000 : 1, code));
            shown += time ? "1000" : "1";
        }
    }
    return params;
}

// The bits are tested independently, so a call that set both gets both words after the number.
std::string FlagsText(uint16_t flags) {
    std::string text = Hex(flags, 4);
    if (flags & Host::kResultText) text += " text";
    if (flags & Host::kResultFloat) text += " float";
    return text;
}

// Reads the same 32 bits in one of three ways, as the flags say; the text flag is tested first and
// wins when both are set.
std::string ResultText(int32_t result, uint16_t flags) {
    if (flags & Host::kResultText) {
        // The result is itself the text's address, widened to pointer size, so the text must still
        // be alive when this is called.
        const auto* text = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(result));
        return text ? "\"" + Utf8(text) + "\"" : "(null text)";
    }
    if (flags & Host::kResultFloat) {
        float value;
        // Copies the bits instead of converting the number: 0x3FC00000 prints as 1.500000, where a
        // cast would give 1069547520.
        std::memcpy(&value, &result, sizeof value);
        return std::to_string(value);
    }
    return std::to_string(result);
}

// What PrepareRun leaves for RunSession. PrepareRun takes an empty path and a false flag to mean
// "not given yet" and does not reset them, so it is meant to run once per process.
std::string gEditDataPath;
std::string gScriptPath;
bool gHasScript = false;
std::vector<ScriptLine> gScript;

// Sorts the arguments and parses the whole script at once, so that a syntax error near its end is
// reported before any of its calls has been made.
int PrepareRun(Invocation& invocation) {
    const std::vector<std::string>& args = invocation.args;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--script") {
            if (i + 1 >= args.size()) return UsageError("--script needs a file");
            if (gHasScript) return UsageError("run takes one --script");
            // Steps over the file name so the loop does not take it for the EDITDATA file. In
            // "--script a.txt b.bin" the script is a.txt and b.bin becomes the properties file.
            gScriptPath = args[++i];
            gHasScript = true;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return UsageError("run has no option \"" + args[i] + "\"");
        } else if (gEditDataPath.empty()) {
            gEditDataPath = args[i];
        } else {
            return UsageError("run takes one EDITDATA file, not also \"" + args[i] + "\"");
        }
    }
    if (gHasScript) {
        std::string text, error;
        if (!ReadHostFile(gScriptPath, text)) return UsageError("cannot read " + gScriptPath);
        if (!ParseRunScript(text, gScript, error)) {
            // The parser's error already starts with the line number, so the message reads
            // FILE:LINE: reason.
            Err("mfxhost: " + gScriptPath + ":" + error + "\n");
            return kExitUsage;
        }
    }
    return kContinue;
}

// Accepts everything from INT32_MIN to UINT32_MAX, so a value may be written signed or as a full
// 32-bit pattern: 0xFFFFFFFF parses as 4294967295 and is stored as -1. Base 0 also reads a leading
// 0 as octal, so 010 is 8. On failure value keeps what it had.
bool ParseInteger(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 0);
    // A character left at end means the text was not wholly a number, as in 12x.
    if (*end || errno || parsed < INT32_MIN || parsed > UINT32_MAX) return false;
    value = int32_t(uint32_t(parsed));
    return true;
}

// A whole number such as 2 is accepted too, and 1e40 fails because it overflows a float. Unlike
// ParseInteger it writes value even when it answers false, so callers must test the answer first.
bool ParseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    return !*end && errno == 0;
}

// Puts the quotes back for messages. Escapes were resolved by the parser and are not restored, so
// a \n in the script shows as a real line break.
std::string Shown(const ScriptValue& value) {
    return value.quoted ? "\"" + value.text + "\"" : value.text;
}

// One script line's parameters as the host would pass them; false with a reason.
bool EventParameters(const void* record, const ScriptLine& line, std::vector<SimParam>& params,
                     std::string& error) {
    const Host::RecordView view(record);
    const Host::EntryPlan plan = EventPlan(record);
    const uint16_t count = view.Count();
    if (line.values.size() != count) {
        error = line.verb + " " + std::to_string(line.id) + " takes " + std::to_string(count) +
                (count == 1 ? " parameter, " : " parameters, ") +
                std::to_string(line.values.size()) + " given";
        return false;
    }
    for (uint16_t p = 0; p < plan.count; ++p) {
        const uint16_t code = view.Code(p);
        const Host::ParameterRead read = plan.Read(p);
        const ScriptValue& value = line.values[p];
        int32_t number = 0;
        float real = 0;
        if (IsText(read)) {
            params.push_back(SimParam::Text(Utf16(value.text), code));
        } else if (read == Host::ParameterRead::Float) {
            if (value.quoted || !ParseFloat(value.text, real)) {
                error = "parameter " + std::to_string(p + 1) + " is a float, not " + Shown(value);
                return false;
            }
            params.push_back(SimParam::Float(real));
        } else {
            if (value.quoted || !ParseInteger(value.text, number)) {
                error = "parameter " + std::to_string(p + 1) + " is a number (" +
                        ParamCodeName(code, false) + "), not " + Shown(value);
                return false;
            }
            params.push_back(read == Host::ParameterRead::Object ? SimParam::Object(int16_t(number))
                             : read == Host::ParameterRead::NewDirection
                                 ? SimParam::Direction(uint32_t(number))
                                 : SimParam::Integer(number, code));
        }
    }
    return true;
}

bool ExpressionParameters(const void* record, const ScriptLine& line,
                          std::vector<SimExpParam>& params, std::string& error) {
    const Host::RecordView view(record);
    const Host::EntryPlan plan = Host::PlanEntry(Host::EntryKind::Expression, view);
    const uint16_t count = view.Count();
    if (line.values.size() != count) {
        error = "expression " + std::to_string(line.id) + " takes " + std::to_string(count) +
                (count == 1 ? " parameter, " : " parameters, ") +
                std::to_string(line.values.size()) + " given";
        return false;
    }
    for (uint16_t p = 0; p < plan.count; ++p) {
        const Host::ParameterRead read = plan.Read(p);
        const ScriptValue& value = line.values[p];
        int32_t number = 0;
        float real = 0;
        if (read == Host::ParameterRead::Text) {
            params.push_back(SimExpParam::Text(Utf16(value.text)));
        } else if (read == Host::ParameterRead::Float) {
            if (value.quoted || !ParseFloat(value.text, real)) {
                error = "parameter " + std::to_string(p + 1) + " is a float, not " + Shown(value);
                return false;
            }
            params.push_back(SimExpParam::Float(real));
        } else {
            if (value.quoted || !ParseInteger(value.text, number)) {
                error =
                    "parameter " + std::to_string(p + 1) + " is an integer, not " + Shown(value);
                return false;
            }
            params.push_back(SimExpParam::Integer(number));
        }
    }
    return true;
}

// Gives "()" for a line without values. The opening parenthesis must stay the first character,
// because RunScript cuts it off for expressions.
std::string Values(const ScriptLine& line) {
    std::string shown;
    for (const ScriptValue& value : line.values)
        shown += (shown.empty() ? "" : ", ") + Shown(value);
    return "(" + shown + ")";
}

// Calls the export without testing it, so callers check GetDebugItem first.
std::string DebugText(ModuleExports& m, Host::RunData* rd, int id) {
    // The host's item buffer is 256 characters; a little more shows an overrun.
    char16_t buffer[300] = {};
    m.GetDebugItem(buffer, rd, id);
    buffer[299] = 0;
    return "\"" + Utf8(buffer) + "\"";
}

// The script's calls in order. Answers kExitUsage at a line the module's tables cannot
// take (an ID past the end, the wrong number or kind of values), else kExitSuccess.
int RunScript(Session& session, SimRun& run, const Host::RunObjectInfo& info, Host::RunData* rd) {
    ModuleExports& m = session.module;
    Host::MainRecord* record = session.host.Record();
    uint64_t waited = 0;
    for (const ScriptLine& line : gScript) {
        const std::string at = PadLeft(std::to_string(line.line), 4) + "  ";
        const auto refuse = [&](const std::string& reason) {
            Err("mfxhost: " + gScriptPath + ":" + std::to_string(line.line) + ": " + reason + "\n");
            return kExitUsage;
        };
        SetBoxContext("line " + std::to_string(line.line));
        if (line.verb == "action" || line.verb == "condition") {
            const bool action = line.verb == "action";
            const int count = action ? info.ActionCount : info.ConditionCount;
            if (line.id >= count)
                return refuse(line.verb + " " + std::to_string(line.id) + ": the module has " +
                              std::to_string(count) + " " + line.verb + "s");
            auto infos = action ? m.GetActionInfos : m.GetConditionInfos;
            const void* entry = infos ? infos(record, int16_t(line.id)) : nullptr;
            if (!entry) return refuse(line.verb + " " + std::to_string(line.id) + " has no record");
            std::vector<SimParam> params;
            std::string error;
            if (!EventParameters(entry, line, params, error)) return refuse(error);
            const std::string title =
                Title(action ? m.GetActionString : m.GetConditionString, session, line.id);
            rd->ResultFlags = 0;
            std::string result;
            if (action) {
                run.CallAction(info, rd, line.id, params);
                result = "done";
            } else {
                const int32_t answer = run.CallCondition(info, rd, line.id, params);
                result =
                    std::string(answer ? "true" : "false") + " (" + std::to_string(answer) + ")";
            }
            Out(at + line.verb + " " + std::to_string(line.id) + " " + title + " " + Values(line) +
                " -> " + result + "   flags " + FlagsText(rd->ResultFlags) + "\n");
        } else if (line.verb == "expression") {
            if (line.id >= info.ExpressionCount)
                return refuse("expression " + std::to_string(line.id) + ": the module has " +
                              std::to_string(info.ExpressionCount) + " expressions");
            const void* entry =
                m.GetExpressionInfos ? m.GetExpressionInfos(record, int16_t(line.id)) : nullptr;
            if (!entry) return refuse("expression " + std::to_string(line.id) + " has no record");
            std::vector<SimExpParam> params;
            std::string error;
            if (!ExpressionParameters(entry, line, params, error)) return refuse(error);
            const int32_t result = run.CallExpression(info, rd, line.id, params);
            Out(at + "expression " + std::to_string(line.id) + " " +
                Title(m.GetExpressionTitle, session, line.id) + Values(line).substr(1) + " -> " +
                ResultText(result, rd->ResultFlags) + "   flags " + FlagsText(rd->ResultFlags) +
                "\n");
        } else if (line.verb == "handle" || line.verb == "pause" || line.verb == "continue") {
            auto call = line.verb == "handle"  ? m.HandleRunObject
                        : line.verb == "pause" ? m.PauseRunObject
                                               : m.ContinueRunObject;
            if (!call) return refuse("the module does not export the " + line.verb + " call");
            Out(at + line.verb + " -> " + std::to_string(call(rd)) + "\n");
        } else if (line.verb == "wait") {
            SimHostPassTime(line.milliseconds);
            waited += line.milliseconds;
            Out(at + "wait " + std::to_string(line.milliseconds) + " -> " + std::to_string(waited) +
                " ms waited in all\n");
        } else if (line.what == "tree") {
            const uint16_t* tree = m.GetDebugTree ? m.GetDebugTree(rd) : nullptr;
            std::vector<int> items;
            while (tree && items.size() < 129 && tree[items.size()] != 0xFFFF)
                items.push_back(tree[items.size()]);
            Out(at + "debug tree -> " +
                (items.empty() ? "no items" : std::to_string(items.size()) + " items") + "\n");
            PrintBoxes();
            for (int id : items) {
                if (m.GetDebugItem)
                    Out("        item " + std::to_string(id) + "  " + DebugText(m, rd, id) + "\n");
                PrintBoxes();
            }
            continue;
        } else if (line.what == "item") {
            if (!m.GetDebugItem) return refuse("the module does not export GetDebugItem");
            Out(at + "debug item " + std::to_string(line.id) + " -> " + DebugText(m, rd, line.id) +
                "\n");
        } else { // debug edit
            if (!m.EditDebugItem || !m.GetDebugItem)
                return refuse("the module does not export EditDebugItem and GetDebugItem");
            const ScriptValue& value = line.values[0];
            const bool cancel = !value.quoted && value.text == "cancel";
            int32_t number = 0;
            ParseInteger(value.text, number);
            run.ScriptEdit(cancel ? 2 : 1, number, Utf16(value.text));
            const size_t before = run.Edits().size();
            m.EditDebugItem(rd, line.id);
            std::string dialog = "no dialog";
            if (run.Edits().size() > before) {
                const SimRun::EditSeen& seen = run.Edits().back();
                dialog = seen.text ? "text dialog showed \"" + Utf8(seen.shown) + "\""
                                   : "number dialog showed " + std::to_string(seen.value);
                dialog += cancel ? ", cancelled" : ", answered " + Shown(value);
            } else {
                run.ClearScriptedEdits(); // not taken: a later dialog is not this line's
            }
            Out(at + "debug edit " + std::to_string(line.id) + " -> " + dialog + "; item now " +
                DebugText(m, rd, line.id) + "\n");
        }
        PrintBoxes();
    }
    return kExitSuccess;
}

} // namespace

int RunSession(Session& session) {
    ModuleExports& m = session.module;
    if (!m.CreateRunObject || !m.DestroyRunObject || !m.GetRunObjectInfos) {
        Err("mfxhost: the module has no run-object exports\n");
        return kExitModuleFailure;
    }
    Host::RunObjectInfo info{};
    m.GetRunObjectInfos(session.host.Record(), &info);
    if (!info.Actions || !info.Conditions || !info.Expressions) {
        Err("mfxhost: the module gave no action, condition or expression tables\n");
        return kExitModuleFailure;
    }
    void* edPtr = nullptr;
    if (!gEditDataPath.empty()) {
        std::string error;
        edPtr = LoadEditDataFile(session.host, gEditDataPath, error);
        if (!edPtr) {
            Err("mfxhost: " + error + "\n");
            return kExitUsage;
        }
    }
    SimRun run(session.host.Record());
    Host::RunData* rd = run.NewRunData(info.ObjectFlags);
    const uint32_t size = m.GetRunObjectDataSize ? m.GetRunObjectDataSize(run.Header(), edPtr) : 0;
    // Boxes are printed under the call that showed them rather than as they come.
    TakeShownBoxes();
    SetBoxesQuiet(true);
    SetBoxContext("CreateRunObject");
    m.CreateRunObject(rd, edPtr, nullptr);
    Out("A frame with one object (" + session.modeName + ")" +
        (edPtr ? ", its properties from " + gEditDataPath : std::string()) + "\n");
    Out("  run data " + std::to_string(size) + " bytes   object flags " + Hex(info.ObjectFlags, 4) +
        "   extension " + (rd->Extension ? "created" : "missing") + "\n");
    PrintBoxes();
    if (!rd->Extension) {
        SetBoxesQuiet(false);
        if (edPtr) session.host.FreeEditData(edPtr);
        return kExitModuleFailure;
    }
    if (gHasScript) {
        Out("\n");
        const int scripted = RunScript(session, run, info, rd);
        SetBoxContext("DestroyRunObject");
        m.DestroyRunObject(rd, 0);
        PrintBoxes();
        SetBoxesQuiet(false);
        if (edPtr) session.host.FreeEditData(edPtr);
        if (scripted != kExitSuccess) return scripted;
        return boxesShown ? kExitModuleFailure : kExitSuccess;
    }
    if (m.HandleRunObject && m.PauseRunObject && m.ContinueRunObject)
        Out("  handle " + std::to_string(m.HandleRunObject(rd)) + "   pause " +
            std::to_string(m.PauseRunObject(rd)) + "   continue " +
            std::to_string(m.ContinueRunObject(rd)) + "\n");
    Out("\n");

    // One title column for actions and conditions, as wide as their longest title.
    size_t titleWidth = 5;
    for (int id = 0; id < info.ActionCount; ++id)
        titleWidth = std::max(titleWidth, Width(Title(m.GetActionString, session, id)));
    for (int id = 0; id < info.ConditionCount; ++id)
        titleWidth = std::max(titleWidth, Width(Title(m.GetConditionString, session, id)));
    titleWidth = std::min(titleWidth, kMaxTitleWidth);

    Out("Actions (" + std::to_string(info.ActionCount) + ")\n");
    Out("  " + PadLeft("ID", 3) + "  " + Pad("Title", titleWidth) + "  Parameters\n");
    for (int id = 0; id < info.ActionCount; ++id) {
        const void* record =
            m.GetActionInfos ? m.GetActionInfos(session.host.Record(), int16_t(id)) : nullptr;
        std::string shown;
        const std::vector<SimParam> params = SampleParameters(record, shown);
        SetBoxContext("action " + std::to_string(id));
        run.CallAction(info, rd, id, params);
        Out("  " + PadLeft(std::to_string(id), 3) + "  " +
            Pad(Title(m.GetActionString, session, id), titleWidth) + "  " +
            (shown.empty() ? "none" : shown) + "\n");
        PrintBoxes();
    }
    Out("\n");

    Out("Conditions (" + std::to_string(info.ConditionCount) + ")\n");
    Out("  " + PadLeft("ID", 3) + "  " + Pad("Title", titleWidth) + "  Result\n");
    for (int id = 0; id < info.ConditionCount; ++id) {
        SetBoxContext("condition " + std::to_string(id));
        const int32_t result = run.CallCondition(info, rd, id);
        Out("  " + PadLeft(std::to_string(id), 3) + "  " +
            Pad(Title(m.GetConditionString, session, id), titleWidth) + "  " +
            (result ? "true" : "false") + " (" + std::to_string(result) + ")\n");
        PrintBoxes();
    }
    Out("\n");

    Out("Expressions (" + std::to_string(info.ExpressionCount) + ")\n");
    Out("  " + PadLeft("ID", 3) + "  " + Pad("Title", 28) + "  " + Pad("Returns", 12) + "  " +
        Pad("Result", 20) + "  Result flags\n");
    for (int id = 0; id < info.ExpressionCount; ++id) {
        const void* record = m.GetExpressionInfos
                                 ? m.GetExpressionInfos(session.host.Record(), int16_t(id))
                                 : nullptr;
        SetBoxContext("expression " + std::to_string(id));
        const int32_t result = run.CallExpression(info, rd, id);
        Out("  " + PadLeft(std::to_string(id), 3) + "  " +
            Pad(Title(m.GetExpressionTitle, session, id), 28) + "  " +
            Pad(record ? ReturnTypeName(Host::RecordView(record).Flags()) : "(no record)", 12) +
            "  " + Pad(ResultText(result, rd->ResultFlags), 20) + "  " +
            FlagsText(rd->ResultFlags) + "\n");
        PrintBoxes();
    }
    Out("\n");

    if (m.GetDebugTree) {
        const uint16_t* tree = m.GetDebugTree(rd);
        int items = 0;
        while (tree && items < 129 && tree[items] != 0xFFFF)
            ++items;
        Out("Debugger items: " + (items ? std::to_string(items) : std::string("none")) +
            " (the tree ends with 0xFFFF)\n");
    }
    Out("Host string space: " + std::to_string(run.Strings().size()) + " texts handed out\n");
    SetBoxContext("DestroyRunObject");
    m.DestroyRunObject(rd, 0);
    PrintBoxes();
    SetBoxesQuiet(false);
    if (edPtr) session.host.FreeEditData(edPtr);
    // Every box is a fault the module reported.
    return boxesShown ? kExitModuleFailure : kExitSuccess;
}

extern const Command kCommand_run = {
    "run", "run [EDITDATA] [--script FILE]",
    "a frame with one object, as a Windows run drives it, made from the saved\n"
    "EDITDATA's properties when given: every action run, every condition and\n"
    "every expression result with its result flags, and any box under the call\n"
    "that showed it; exit 1 when there is any. FILE: one call per line, each\n"
    "printed with its result and flags:\n"
    "  action ID [VALUE...]      condition ID [VALUE...]\n"
    "  expression ID [VALUE...]  handle | pause | continue\n"
    "  debug tree                debug item ID\n"
    "  debug edit ID VALUE|cancel  wait MS\n"
    "  # a comment\n"
    "wait MS lets MS milliseconds pass on the module's clock, which stands\n"
    "still otherwise (the same on every run, on both builds).\n"
    "VALUE: 42, -7, 0x1F, 1.5, \"a text\" or a bare word, passed as the\n"
    "parameter's type asks; exit 2 at a line the module's tables cannot take",
    &PrepareRun, &RunSession};

} // namespace Mfxhost
