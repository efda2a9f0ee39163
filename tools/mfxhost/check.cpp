// mfxhost check FILE "Title" on|off: sets one checkbox of a saved EDITDATA through the
// sheet exports and writes the file back.
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {

// Rejects any word but on or off here, before the module is loaded, so Check can treat whatever is
// not "on" as off.
int Prepare(Invocation& invocation) {
    if (invocation.args.size() != 3 || (invocation.args[2] != "on" && invocation.args[2] != "off"))
        return UsageError("check needs FILE \"Title\" on|off");
    return kContinue;
}

int Check(Session& session) {
    const std::vector<std::string>& args = session.invocation->args;
    return EditRowOfFile(session, args[0], args[1], [&](void*& edPtr, const SimPropertyRow& row) {
        // Stops before anything is set or written, so the file stays as it was.
        if (!row.HasCheckbox()) {
            Err("mfxhost: \"" + args[1] + "\" has no checkbox\n");
            return kExitUsage;
        }
        Host::MainRecord* record = session.host.Record();
        const int32_t before = session.module.GetPropCheck(record, edPtr, row.propId);
        session.module.SetPropCheck(record, edPtr, row.propId, args[2] == "on" ? 1 : 0);
        // Read back from the module rather than taken from the request, so the line printed shows
        // what the module kept.
        const int32_t after = session.module.GetPropCheck(record, edPtr, row.propId);
        Out(args[1] + ": " + (before ? "on" : "off") + " -> " + (after ? "on" : "off") + "\n");
        return WriteBack(args[0], EditDataBytes(session.host, edPtr), "");
    });
}

} // namespace

extern const Command kCommand_check = {
    "check", "check FILE TITLE on|off",
    "sets one checkbox of a saved EDITDATA through the sheet and writes it back", &Prepare, &Check};

} // namespace Mfxhost
