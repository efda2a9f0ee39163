// mfxhost set FILE "Title" VALUE: edits one value of a saved EDITDATA through the sheet
// exports and writes the file back.
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {

int Prepare(Invocation& invocation) {
    if (invocation.args.size() != 3) return UsageError("set needs FILE \"Title\" VALUE");
    return kContinue;
}

int Set(Session& session) {
    const std::vector<std::string>& args = session.invocation->args;
    std::string error;
    void* edPtr = LoadEditDataFile(session.host, args[0], error);
    if (!edPtr) {
        Err("mfxhost: " + error + "\n");
        return kExitModuleFailure;
    }
    const std::vector<SimPropertyRow> rows = SheetRows(session, edPtr);
    const SimPropertyRow* row = FindRow(rows, args[1]);
    int result = kExitSuccess;
    SimHostValue value;
    if (!row) {
        Err("mfxhost: no property is titled \"" + args[1] + "\"\n");
        result = kExitUsage;
    } else if (row->IsCheckbox()) {
        Err("mfxhost: \"" + args[1] + "\" is a checkbox: use check\n");
        result = kExitUsage;
    } else if (!PropValueFromText(*row, args[2], &value, &error)) {
        Err("mfxhost: " + error + "\n");
        result = kExitUsage;
    } else {
        const std::string before = EditDataBytes(session.host, edPtr);
        Out(args[1] + ": " + ShownValue(session, edPtr, *row));
        session.module.SetPropValue(session.host.Record(), edPtr, row->propId, value.Object());
        edPtr = session.host.CurrentEditData(edPtr);
        Out(" -> " + ShownValue(session, edPtr, *row) + "\n");
        const std::string after = EditDataBytes(session.host, edPtr);
        if (after == before) {
            Err("mfxhost: the EDITDATA did not change; " + args[0] + " is left as it was\n");
            result = kExitModuleFailure;
        } else if (!WriteFileBytes(args[0], after)) {
            Err("mfxhost: cannot write " + args[0] + "\n");
            result = kExitModuleFailure;
        } else {
            Out("written to " + args[0] + " (" + std::to_string(after.size()) + " bytes)\n");
        }
    }
    session.host.FreeEditData(session.host.CurrentEditData(edPtr));
    return result;
}

} // namespace

extern const Command kCommand_set = {
    "set", "set FILE TITLE VALUE",
    "sets one property of a saved EDITDATA through the sheet and writes it back\n"
    "(exit 1 when the module left it unchanged)",
    &Prepare, &Set};

} // namespace Mfxhost
