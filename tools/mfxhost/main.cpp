// mfxhost: the command-line host. Loads Quillmoth (linked in on Linux, Quillmoth.mfx
// beside mfxhost.exe under Wine), initialises it with a simulated host in the chosen
// mode and prints what the editor would see.
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Mfxhost;

const char kUsage[] =
    "usage: mfxhost [command] [options]\n"
    "\n"
    "commands:\n"
    "  describe   the About texts, the menus and every action, condition and\n"
    "             expression as the editor shows them (the default)\n"
    "  env        the mode, language and platform the module detected, and where\n"
    "             its definition was found\n"
    "  icon OUT.png [--label major|minor|reinstall]\n"
    "             the icon as the editor draws it, as a PNG; with a label, after an\n"
    "             update check that announced it (Linux build)\n"
    "\n"
    "options:\n"
    "  --mode editor|app|quiet|run   the host to simulate (default editor; run is the\n"
    "                                editor's run engine)\n"
    "  --language 1033|1036|1041     the editor's interface language (English,\n"
    "                                French, Japanese)\n"
    "  --module PATH                 the module to load (default: beside mfxhost)\n"
    "  -h, --help                    this text\n";

int UsageError(const std::string& message) {
    Err("mfxhost: " + message + "\n\n" + kUsage);
    return 2;
}

void ReportBoxes() {
    if (!gLinkedPlatform || !gLinkedPlatform->takeBoxes) return;
    for (const SimHostBox& box : gLinkedPlatform->takeBoxes())
        Err("[message box] " + Utf8(box.title) + ": " + Utf8(box.text) + "\n");
}

int Run(const std::vector<std::string>& args) {
    std::string command = "describe";
    std::string modeName = "editor";
    SimHostOptions options;
    std::u16string modulePath;
    std::string iconPath, iconLabel;
    bool commandSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            Out(kUsage);
            return 0;
        } else if (arg == "--mode") {
            if (!hasValue) return UsageError("--mode needs a value");
            modeName = args[++i];
            if (modeName == "editor")
                options.mode = SimHostMode::Editor;
            else if (modeName == "app")
                options.mode = SimHostMode::BuiltApp;
            else if (modeName == "quiet")
                options.mode = SimHostMode::Quiet;
            else if (modeName == "run")
                options.mode = SimHostMode::RunEngine;
            else
                return UsageError("unknown mode \"" + modeName + "\"");
        } else if (arg == "--language") {
            if (!hasValue) return UsageError("--language needs a value");
            const std::string value = args[++i];
            if (value != "1033" && value != "1036" && value != "1041")
                return UsageError("the language is 1033, 1036 or 1041, not \"" + value + "\"");
            options.languageId = uint32_t(std::atoi(value.c_str()));
        } else if (arg == "--module") {
            if (!hasValue) return UsageError("--module needs a path");
            modulePath = Utf16(args[++i]);
        } else if (arg == "--label") {
            if (!hasValue) return UsageError("--label needs major, minor or reinstall");
            iconLabel = args[++i];
        } else if (!arg.empty() && arg[0] != '-' && !commandSeen) {
            command = arg;
            commandSeen = true;
        } else if (command == "icon" && commandSeen && iconPath.empty() && !arg.empty()) {
            iconPath = arg;
        } else {
            return UsageError("unknown argument \"" + arg + "\"");
        }
    }
    if (command != "describe" && command != "env" && command != "icon")
        return UsageError("unknown command \"" + command + "\"");
    if (command == "icon")
        if (const int failed = PrepareIcon(iconPath, iconLabel, modeName)) return failed;

    SimHost host(options);
    const std::string note = host.PrepareOs();
    if (!note.empty()) Err("mfxhost: note: " + note + "\n");

    ModuleExports module;
    if (modulePath.empty()) modulePath = ModuleExports::DefaultPath();
    if (!module.Load(modulePath)) {
        Err("mfxhost: could not load " + Utf8(modulePath) +
            (module.missing.empty() ? "" : " (it has no Initialize export)") + "\n");
        // The two ways this goes wrong: files not beside the program, or (Linux) the
        // registration of the linked module left out of the link.
        Err("mfxhost: under Wine, Quillmoth.mfx and mmfs2.dll sit beside mfxhost.exe; the Linux "
            "build registers the linked module from simhost/linked (link with "
            "-Wl,--undefined=SimHostLinkedModule)\n");
        return 1;
    }
    for (const std::string& name : module.missing)
        Err("mfxhost: the module does not export " + name + "\n");

    if (module.Initialize(host.Record(), host.QuietFlag()) != 0) {
        ReportBoxes();
        Err("mfxhost: Initialize failed\n");
        return 1;
    }
    ReportBoxes();
    Session session{module, host, modeName};
    const int result = command == "env"    ? Environment(session)
                       : command == "icon" ? Icon(session, iconPath, iconLabel)
                                           : Describe(session);
    ReportBoxes();
    if (module.Free) module.Free(host.Record());
    return result;
}

} // namespace

// Linux enters here; so would a Windows build without -municode.
int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    return Run(args);
}

// The Windows build links with -municode and enters here, with UTF-16 arguments.
extern "C" int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::u16string arg;
        for (const wchar_t* c = argv[i]; *c; ++c)
            arg += char16_t(*c);
        args.push_back(Utf8(arg));
    }
    return Run(args);
}
