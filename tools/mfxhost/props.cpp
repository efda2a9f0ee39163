// mfxhost props FILE: the property sheet of a saved EDITDATA, as the editor shows it.
#include "tools/mfxhost/editdata_file.h"
#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {

// Props reads args[0] without a test of its own, so exactly one argument is let through.
int Prepare(Invocation& invocation) {
    if (invocation.args.size() != 1) return UsageError("props needs one EDITDATA file");
    return kContinue;
}

int Props(Session& session) {
    std::string error;
    void* edPtr = LoadEditDataFile(session.host, session.invocation->args[0], error);
    if (!edPtr) {
        Err("mfxhost: " + error + "\n");
        return kExitModuleFailure;
    }
    const std::vector<SimPropertyRow> rows = SheetRows(session, edPtr);
    if (rows.empty()) Out("(no properties)\n");
    // The width covers every row, folders and headings included, so the values line up in one
    // column across the sheet.
    size_t width = 0;
    for (const SimPropertyRow& row : rows)
        if (Width(Utf8(row.title)) > width) width = Width(Utf8(row.title));
    int depth = 0;
    for (const SimPropertyRow& row : rows) {
        // An end mark prints nothing and only moves the indent back. The test on depth keeps an
        // unmatched one from making it negative, which as a size_t would be a huge indent.
        if (row.IsFolderEnd()) {
            if (depth > 0) --depth;
            continue;
        }
        const std::string indent(size_t(depth) * 2, ' ');
        std::string line = indent;
        if (row.HasCheckbox()) {
            // GetPropCheck may be missing from the module, and the box is then shown unticked.
            const int32_t checked =
                session.module.GetPropCheck
                    ? session.module.GetPropCheck(session.host.Record(), edPtr, row.propId)
                    : 0;
            line += checked ? "[x] " : "[ ] ";
        } else {
            // Four spaces are as wide as "[x] ", so titles start in the same column with or
            // without a checkbox.
            line += "    ";
        }
        const std::string title = Utf8(row.title);
        const uint16_t code = row.TypeCode();
        if (code == 14) {
            line += "== " + title + " ==";
        } else if (code == 2) {
            // This row opens a folder: it is printed at the current depth, and the rows after it
            // are indented two spaces more until its end mark.
            line += title + "/";
            ++depth;
        } else if (row.IsCheckbox()) {
            line += title;
        } else {
            line += Pad(title, width + 2) + ShownValue(session, edPtr, row);
        }
        line += "   (" + SimPropertyTypeName(code) + (row.IsStatic() ? ", greyed" : "") + ")";
        Out(line + "\n");
    }
    // ShownValue and GetPropCheck both work on edPtr, so it is freed only after the last row,
    // through the host's current pointer for it.
    session.host.FreeEditData(session.host.CurrentEditData(edPtr));
    return kExitSuccess;
}

} // namespace

extern const Command kCommand_props = {
    "props", "props FILE",
    "the property sheet of a saved EDITDATA: titles, values, checkboxes, greyed\n"
    "static rows",
    &Prepare, &Props};

} // namespace Mfxhost
