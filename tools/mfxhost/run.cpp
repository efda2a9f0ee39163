// mfxhost run: a frame with one Quillmoth object, as a Windows run of an application
// drives it. Every action is run with sample parameters, every condition and every
// expression is evaluated, and each answer is printed with the result flags the module
// set; a message box the module shows is printed with the call that caused it.
#include "simhost/run_host.h"
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Mfxhost {

namespace {

constexpr int16_t kTextCapacity = 1024;
constexpr size_t kMaxTitleWidth = 64;

using StringExport = void(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t, char16_t*, int16_t);
using InfosExport = void*(KESTRUNE_STDCALL*)(Host::MainRecord*, int16_t);

std::string Title(StringExport get, Session& session, int id) {
    if (!get) return "";
    char16_t buffer[kTextCapacity] = {};
    get(session.host.Record(), int16_t(id), buffer, kTextCapacity);
    buffer[kTextCapacity - 1] = 0;
    return Utf8(buffer);
}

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

uint16_t Word(const void* record, int index) {
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 2 * index, 2);
    return value;
}

// A parameter of each kind the action asks for, and how it reads.
std::vector<SimParam> SampleParameters(const void* record, std::string& shown) {
    std::vector<SimParam> params;
    if (!record) return params;
    const uint16_t floatFlags = Word(record, -1);
    const uint16_t count = Word(record, 2);
    for (uint16_t p = 0; p < count && p < 16; ++p) {
        const uint16_t code = Word(record, 3 + p);
        if (!shown.empty()) shown += ", ";
        if (code == 40 || code == 45 || code == 46) {
            params.push_back(SimParam::Text(u"sample", code));
            shown += "\"sample\"";
        } else if (code == 22 && ((floatFlags >> p) & 1)) {
            params.push_back(SimParam::Float(1.5f));
            shown += "1.5";
        } else if (code == 1) {
            params.push_back(SimParam::Object(0));
            shown += "object 0";
        } else {
            params.push_back(SimParam::Integer(code == 2 ? 1000 : 1, code));
            shown += code == 2 ? "1000" : "1";
        }
    }
    return params;
}

std::string FlagsText(uint16_t flags) {
    std::string text = Hex(flags, 4);
    if (flags & Host::kResultText) text += " text";
    if (flags & Host::kResultFloat) text += " float";
    return text;
}

std::string ResultText(int32_t result, uint16_t flags) {
    if (flags & Host::kResultText) {
        const auto* text = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(result));
        return text ? "\"" + Utf8(text) + "\"" : "(null text)";
    }
    if (flags & Host::kResultFloat) {
        float value;
        std::memcpy(&value, &result, sizeof value);
        return std::to_string(value);
    }
    return std::to_string(result);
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
    SimRun run(session.host.Record());
    Host::RunData* rd = run.NewRunData(info.ObjectFlags);
    const uint32_t size =
        m.GetRunObjectDataSize ? m.GetRunObjectDataSize(run.Header(), nullptr) : 0;
    // Boxes are printed under the call that showed them rather than as they come.
    TakeShownBoxes();
    SetBoxesQuiet(true);
    SetBoxContext("CreateRunObject");
    m.CreateRunObject(rd, nullptr, nullptr);
    Out("A frame with one object (" + session.modeName + ")\n");
    Out("  run data " + std::to_string(size) + " bytes   object flags " + Hex(info.ObjectFlags, 4) +
        "   extension " + (rd->Extension ? "created" : "missing") + "\n");
    PrintBoxes();
    if (!rd->Extension) {
        SetBoxesQuiet(false);
        return kExitModuleFailure;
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
            Pad(record ? ReturnTypeName(Word(record, 1)) : "(no record)", 12) + "  " +
            Pad(ResultText(result, rd->ResultFlags), 20) + "  " + FlagsText(rd->ResultFlags) +
            "\n");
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
    // Every box is a fault the module reported.
    return boxesShown ? kExitModuleFailure : kExitSuccess;
}

extern const Command kCommand_run = {
    "run", "run",
    "a frame with one object, as a Windows run drives it: every action run,\n"
    "every condition and every expression result with its result flags, and\n"
    "any box under the call that showed it; exit 1 when there is any",
    nullptr, &RunSession};

} // namespace Mfxhost
