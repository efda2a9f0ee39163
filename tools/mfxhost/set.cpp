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
    return EditRowOfFile(session, args[0], args[1], [&](void*& edPtr, const SimPropertyRow& row) {
        SimHostValue value;
        std::string error;
        if (row.IsCheckbox()) {
            Err("mfxhost: \"" + args[1] + "\" is a checkbox: use check\n");
            return kExitUsage;
        }
        std::string note;
        if (!PropValueFromText(row, args[2], &value, &error, &note)) {
            Err("mfxhost: " + error + "\n");
            return kExitUsage;
        }
        // What the editor's control would have done to the typed text.
        if (!note.empty()) Err("mfxhost: warning: \"" + args[1] + "\": " + note + "\n");
        const std::string before = EditDataBytes(session.host, edPtr);
        Out(args[1] + ": " + ShownValue(session, edPtr, row));
        session.module.SetPropValue(session.host.Record(), edPtr, row.propId, value.Object());
        edPtr = session.host.CurrentEditData(edPtr);
        Out(" -> " + ShownValue(session, edPtr, row) + "\n");
        const std::string after = EditDataBytes(session.host, edPtr);
        if (after == before) {
            Err("mfxhost: the EDITDATA did not change; " + args[0] + " is left as it was\n");
            return kExitModuleFailure;
        }
        return WriteBack(args[0], after, " (" + std::to_string(after.size()) + " bytes)");
    });
}

} // namespace

extern const Command kCommand_set = {
    "set", "set FILE TITLE VALUE",
    "sets one property of a saved EDITDATA through the sheet and writes it back;\n"
    "a number past an Edit spin's or Edit slider's range is stored as the nearest end\n"
    "of it, as the editor's control keeps it, with a warning (exit 1 when the module\n"
    "left it unchanged)",
    &Prepare, &Set};

} // namespace Mfxhost
