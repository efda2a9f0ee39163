// mfxhost check FILE "Title" on|off: sets one checkbox of a saved EDITDATA through the
// sheet exports and writes the file back.
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {

int Prepare(Invocation& invocation) {
    if (invocation.args.size() != 3 || (invocation.args[2] != "on" && invocation.args[2] != "off"))
        return UsageError("check needs FILE \"Title\" on|off");
    return kContinue;
}

int Check(Session& session) {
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
    if (!row) {
        Err("mfxhost: no property is titled \"" + args[1] + "\"\n");
        result = kExitUsage;
    } else if (!row->HasCheckbox()) {
        Err("mfxhost: \"" + args[1] + "\" has no checkbox\n");
        result = kExitUsage;
    } else {
        Host::MainRecord* record = session.host.Record();
        const int32_t before = session.module.GetPropCheck(record, edPtr, row->propId);
        session.module.SetPropCheck(record, edPtr, row->propId, args[2] == "on" ? 1 : 0);
        const int32_t after = session.module.GetPropCheck(record, edPtr, row->propId);
        Out(args[1] + ": " + (before ? "on" : "off") + " -> " + (after ? "on" : "off") + "\n");
        if (!WriteFileBytes(args[0], EditDataBytes(session.host, edPtr))) {
            Err("mfxhost: cannot write " + args[0] + "\n");
            result = kExitModuleFailure;
        } else {
            Out("written to " + args[0] + "\n");
        }
    }
    session.host.FreeEditData(edPtr);
    return result;
}

} // namespace

extern const Command kCommand_check = {
    "check", "check FILE TITLE on|off",
    "sets one checkbox of a saved EDITDATA through the sheet and writes it back", &Prepare, &Check};

} // namespace Mfxhost
