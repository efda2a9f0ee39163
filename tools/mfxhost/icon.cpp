// mfxhost icon: the object's icon as the editor draws it, written as a PNG; with
// --label, after an update check whose server (a stand-in on loopback) announced a
// major or minor update or a reinstall, so the label can be seen.
#include "host/surfaces.h"
#include "simhost/update_answer.h"
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/command.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace Mfxhost {

namespace {

// Draws the module's icon into a surface and saves it as a PNG, optionally after a staged update
// check that should put a label on it. PrepareIcon parses the arguments into two variables that
// Icon reads later, and with a label it holds back Initialize so that Icon can set up the prepared
// answer first. Icon then draws once before and once after Free and EditorDisplay, and takes any
// difference between the two pictures as the label. This function builds the HTTP answer, whose
// first body line names the kind of update.
std::string LabelAnswer(const std::string& label) {
    const char* body = label == "major"   ? "Major Update:\nA new build of Quillmoth is out."
                       : label == "minor" ? "Minor Update:\nQuillmoth has small fixes."
                                          : "Reinstall Needed:\nQuillmoth's files are damaged.";
    return std::string("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n") +
           body;
}

// The sizes are compared first, so the loops read both surfaces within their bounds.
bool SamePixels(Host::Surface* a, Host::Surface* b) {
    if (Mmfs2_Width(a) != Mmfs2_Width(b) || Mmfs2_Height(a) != Mmfs2_Height(b)) return false;
    for (int32_t y = 0; y < Mmfs2_Height(a); ++y)
        for (int32_t x = 0; x < Mmfs2_Width(a); ++x)
            if (Mmfs2_Pixel(a, x, y) != Mmfs2_Pixel(b, x, y)) return false;
    return true;
}

// The caller owns the surface and must delete it. Without MakeIconEx it comes back undrawn.
Host::Surface* IconCopy(Session& session) {
    Host::Surface* icon = Mmfs2_NewSurface();
    if (icon && session.module.MakeIconEx)
        session.module.MakeIconEx(session.host.Record(), icon, nullptr, nullptr, nullptr);
    return icon;
}

// What the command line asked of icon.
std::string outPath;
// Empty means no label was asked for, and Icon then skips the whole update check.
std::string label;

int PrepareIcon(Invocation& invocation) {
    const std::vector<std::string>& args = invocation.args;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--label") {
            if (i + 1 >= args.size()) return UsageError("--label needs major, minor or reinstall");
            // The increment consumes the label's value, so the loop does not take it for the
            // output path. A repeated --label replaces the earlier one.
            label = args[++i];
        } else if (outPath.empty() && !args[i].empty() && args[i][0] != '-') {
            outPath = args[i];
        } else {
            // A second path ends up here too, because outPath is already filled.
            return UsageError("icon takes no argument \"" + args[i] + "\"");
        }
    }
    if (outPath.empty()) return UsageError("icon needs the PNG file to write: icon OUT.png");
    // Without a label, initialize keeps its setting, as Icon calls Initialize itself only for a
    // label.
    if (label.empty()) return kContinue;
    if (label != "major" && label != "minor" && label != "reinstall")
        return UsageError("the label is major, minor or reinstall, not \"" + label + "\"");
    if (invocation.modeName != "editor")
        return UsageError("only the editor labels the icon (--mode editor)");
    // The update server's stand-in must be in place before Initialize starts the check.
    invocation.initialize = false;
    return kContinue;
}

int Icon(Session& session) {
    if (!session.module.MakeIconEx) {
        Err("mfxhost: the module does not export MakeIconEx\n");
        return kExitModuleFailure;
    }
    if (!label.empty()) {
        std::string error;
        if (!SimHostAnswerUpdateCheck(session.module.module, LabelAnswer(label), error)) {
            Err("mfxhost: no stand-in for the update server: " + error + "\n");
            return kExitModuleFailure;
        }
        SetBoxContext("Initialize");
        if (session.module.Initialize(session.host.Record(), session.host.QuietFlag()) != 0) {
            Err("mfxhost: Initialize failed\n");
            return kExitModuleFailure;
        }
    }
    // The picture to compare with, taken before the update result is collected and drawn.
    Host::Surface* plain = IconCopy(session);
    if (!label.empty()) {
        // Free waits for the update thread, so the result is there for the next drawing.
        SetBoxContext("Free");
        if (session.module.Free) session.module.Free(session.host.Record());
        SetBoxContext("EditorDisplay");
        if (session.module.EditorDisplay) {
            const Host::SurfaceRect where{0, 0, 32, 32};
            session.module.EditorDisplay(session.host.Record(), nullptr, nullptr, nullptr, &where);
        }
    }
    Host::Surface* icon = IconCopy(session);
    // Judged by pixels alone, whatever the label says. Both surfaces must still exist here, so the
    // deletions come after.
    const bool labelled = !SamePixels(plain, icon);
    Mmfs2_DeleteSurface(plain);

    uint32_t size = 0;
    uint8_t* png = Mmfs2_EncodePng(icon, 1, &size);
    // Read before the surface is deleted, for the message at the end.
    const int32_t width = Mmfs2_Width(icon), height = Mmfs2_Height(icon);
    Mmfs2_DeleteSurface(icon);
    if (!png) {
        Err("mfxhost: the icon is empty; nothing to write\n");
        return kExitModuleFailure;
    }
    std::ofstream out(std::filesystem::u8path(outPath), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png), std::streamsize(size));
    // Freed before the stream is tested, so a failed write releases the buffer as well.
    Mmfs2_FreeEncoded(png);
    if (!out) {
        Err("mfxhost: could not write " + outPath + "\n");
        return kExitModuleFailure;
    }
    Out("wrote " + outPath + " (" + std::to_string(width) + " x " + std::to_string(height) +
        (label.empty() ? ""
         : labelled    ? ", " + label + " label"
                       : ", no label") +
        ")\n");
    // The PNG has been written by now and stays on disk; only the exit code and this message tell
    // that the label is absent.
    if (!label.empty() && !labelled) {
        Err("mfxhost: the update check gave no label (is it turned off in Kestrune.ini?)\n");
        return kExitModuleFailure;
    }
    return kExitSuccess;
}

} // namespace

extern const Command kCommand_icon = {
    "icon", "icon OUT.png [--label major|minor|reinstall]",
    "the icon as the editor draws it, as a PNG; with a label, after an update\n"
    "check whose server announced a major or minor update or a reinstall (Linux)",
    &PrepareIcon, &Icon};

} // namespace Mfxhost
