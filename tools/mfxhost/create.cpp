// mfxhost create OUT: a new object's EDITDATA, made the way the editor makes it, dumped
// and written to OUT.
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {

int Prepare(Invocation& invocation) {
    if (invocation.args.size() != 1) return UsageError("create needs one output file");
    return kContinue;
}

int Create(Session& session) {
    SimHost& host = session.host;
    Host::RunObjectInfo info{};
    if (session.module.GetRunObjectInfos) session.module.GetRunObjectInfos(host.Record(), &info);
    // The editor gives a new object the size the module asked for (never less than the header).
    void* edPtr = host.NewEditData(info.EditDataSize < 20 ? 20 : info.EditDataSize);
    if (!session.module.CreateObject ||
        session.module.CreateObject(host.Record(), nullptr, edPtr) != 0) {
        Err("mfxhost: CreateObject failed\n");
        host.FreeEditData(host.CurrentEditData(edPtr));
        return kExitModuleFailure;
    }
    edPtr = host.CurrentEditData(edPtr);
    const std::string bytes = EditDataBytes(host, edPtr);
    Out(DumpEditData(bytes));
    const std::string& path = session.invocation->args[0];
    const bool written = WriteFileBytes(path, bytes);
    host.FreeEditData(edPtr);
    if (!written) {
        Err("mfxhost: cannot write " + path + "\n");
        return kExitModuleFailure;
    }
    Out("written to " + path + "\n");
    // An error or warning box, from the load on, is a fault the user would see: the
    // object is written as the module made it, and the exit code says so.
    size_t problems = 0;
    for (const ShownBox& shown : TakeShownBoxes()) {
        const std::string icon = IconKind(shown.box.flags);
        problems += icon == "error" || icon == "warning";
    }
    if (problems == 0) return kExitSuccess;
    Err("mfxhost: the module showed " + std::to_string(problems) +
        (problems == 1 ? " error or warning box" : " error or warning boxes") +
        " while the object was made\n");
    return kExitModuleFailure;
}

} // namespace

extern const Command kCommand_create = {
    "create", "create OUT",
    "a new object's EDITDATA as an annotated hex dump; its bytes go to OUT\n"
    "(exit 1 when the module showed an error or warning box)",
    &Prepare, &Create};

} // namespace Mfxhost
