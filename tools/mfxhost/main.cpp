// mfxhost: the command-line host. Loads a module on the framework (linked in on Linux,
// one program per extension; any .mfx by path under Wine), initialises it with a
// simulated host in the chosen mode and runs one command on it (see command.h).
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/command.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/staging_check.h"
#include "tools/mfxhost/text.h"

#include "platform/os.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Mfxhost {

// One line per command, each defined in its own file as kCommand_<name>.
// clang-format off
#define MFXHOST_COMMANDS(X) \
    X(describe) \
    X(env) \
    X(icon) \
    X(lint) \
    X(create) X(props) X(set) X(check) \
    X(upgrade) \
    X(run) \
    X(validate) \
    X(new)
// clang-format on

#define MFXHOST_DECLARE(name) extern const Command kCommand_##name;
// The list is expanded twice, here into declarations and below into the table, so a new command
// needs one X line and its own definition. The order of the list is the order in the usage text.
MFXHOST_COMMANDS(MFXHOST_DECLARE)
#undef MFXHOST_DECLARE

namespace {

#define MFXHOST_ENTRY(name) &kCommand_##name,
const Command* const kCommands[] = {MFXHOST_COMMANDS(MFXHOST_ENTRY)};
#undef MFXHOST_ENTRY

// Usage appends this text as it stands. The modes, languages and answers named here repeat what
// ParseArguments accepts, so a change to one needs the same change in the other.
const char kOptions[] =
    "options (every command):\n"
    "  --mode editor|app|quiet|run   the host to simulate (default editor; run is the\n"
    "                                editor's run engine)\n"
    "  --language 1033|1036|1041     the editor's interface language (English,\n"
    "                                French, Japanese)\n"
    "  --module PATH                 the module to load (default: beside mfxhost)\n"
    "  --definition FILE             load FILE as the module's own definition, the\n"
    "                                NAME.json beside NAME.mfx (Windows: in a temporary\n"
    "                                copy of the module's folder, so no file of yours is\n"
    "                                written); exit 2 when the module did not read it\n"
    "  --answer yes|no               answer message boxes that ask: yes goes ahead (Yes,\n"
    "                                OK, Retry), no holds back (No, Cancel); without it\n"
    "                                a box gets its default button\n"
    "  -h, --help                    this text\n"
    "\n"
    "Message boxes are printed on standard error as they appear, with their answer.\n"
    "\n"
    "modules: mfxhost.exe (Windows, under Wine) loads any module built on the framework\n"
    "by its path. The Linux build simulates the OS, so it cannot load a DLL: each\n"
    "extension's build makes its own program with the module linked in, mfxhost-NAME\n"
    "(Quillmoth's is plain mfxhost); --module then names that module, by any folder.\n"
    "\n"
    "exit codes: 0 success, 1 a failure the module reported, 2 bad usage\n";

// The first pass over the table finds the widest synopsis and the second pads every row to it, so
// a longer synopsis shifts the whole column without further edits.
std::string Usage() {
    std::string text = "usage: mfxhost [command] [arguments] [options]\n\ncommands:\n";
    size_t width = 0;
    for (const Command* command : kCommands)
        if (Width(command->synopsis) > width) width = Width(command->synopsis);
    for (const Command* command : kCommands) {
        // The help is copied because the indent is inserted into it. It is width + 4 spaces: two
        // before the synopsis and two after the padded column. With a widest synopsis of 28, help
        // text starts after 32 columns. Each search resumes behind the newline just handled, so
        // none is indented twice.
        std::string help = command->help;
        // Continuation lines line up under the first.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(width + 4, ' '));
        text += "  " + Pad(command->synopsis, width + 2) + help + "\n";
    }
    return text + "\n" + kOptions;
}

// Names match exactly, case included. Null means there is no such command, which Run turns into a
// usage error.
const Command* FindCommand(const std::string& name) {
    for (const Command* command : kCommands)
        if (name == command->name) return command;
    return nullptr;
}

// Reads the shared options; the rest goes to the command. Answers kContinue or an exit
// code.
int ParseArguments(const std::vector<std::string>& args, Invocation& invocation) {
    // Only the first word without a leading dash becomes the command; later ones are its
    // arguments. In "props --mode app saved.bin" the command is props and its one argument is
    // saved.bin.
    bool commandSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This asks only whether another word follows, not what it looks like. An option takes
        // that word even when it starts with a dash, so "--mode --language" ends as an unknown
        // mode.
        const bool hasValue = i + 1 < args.size();
        // Help ends the parsing at once with the success code, which Run returns because it is not
        // kContinue. A bad option further left has already been answered with an error by then.
        if (arg == "-h" || arg == "--help") {
            Out(Usage());
            return kExitSuccess;
        } else if (arg == "--mode") {
            if (!hasValue) return UsageError("--mode needs a value");
            const std::string mode = args[++i];
            if (mode == "editor")
                invocation.options.mode = SimHostMode::Editor;
            else if (mode == "app")
                invocation.options.mode = SimHostMode::BuiltApp;
            else if (mode == "quiet")
                invocation.options.mode = SimHostMode::Quiet;
            else if (mode == "run")
                invocation.options.mode = SimHostMode::RunEngine;
            else
                return UsageError("unknown mode \"" + mode + "\"");
            // The word is kept beside the enum value because the session is given the mode's name
            // as well.
            invocation.modeName = mode;
        } else if (arg == "--language") {
            if (!hasValue) return UsageError("--language needs a value");
            const std::string value = args[++i];
            if (value != "1033" && value != "1036" && value != "1041")
                return UsageError("the language is 1033, 1036 or 1041, not \"" + value + "\"");
            // atoi needs no error check here, since the value is already known to be one of three
            // numbers.
            invocation.options.languageId = uint32_t(std::atoi(value.c_str()));
        } else if (arg == "--module") {
            if (!hasValue) return UsageError("--module needs a path");
            // The module path is held as UTF-16, while the definition path below stays UTF-8, the
            // form ReadHostFile expects.
            invocation.modulePath = Utf16(args[++i]);
        } else if (arg == "--definition") {
            if (!hasValue) return UsageError("--definition needs a file");
            invocation.definitionPath = args[++i];
        } else if (arg == "--answer") {
            if (!hasValue) return UsageError("--answer needs yes or no");
            const std::string value = args[++i];
            if (value == "yes")
                invocation.answer = BoxAnswer::Yes;
            else if (value == "no")
                invocation.answer = BoxAnswer::No;
            else
                return UsageError("--answer is yes or no, not \"" + value + "\"");
        } else if (!commandSeen && !arg.empty() && arg[0] != '-') {
            invocation.command = arg;
            commandSeen = true;
        } else {
            // Options unknown here land among the arguments too, since a command may have its own.
            // A command without a prepare step refuses them in Run.
            invocation.args.push_back(arg);
        }
    }
    // With options alone, such as just --module PATH, the module is described.
    if (invocation.command.empty()) invocation.command = "describe";
    return kContinue;
}

// The module to load: --module's path, or the default. The linked build holds one
// module: a path naming it by its file name (in any folder) loads it, another is refused
// with the program that has it.
int ResolveModulePath(const std::u16string& asked, std::u16string& path) {
    // The path is set before any test, so a build with no linked module returns it exactly as
    // asked or as the default.
    path = asked.empty() ? ModuleExports::DefaultPath() : asked;
    if (asked.empty() || !gLinkedPlatform || !gLinkedPlatform->modulePath) return kContinue;
    const std::u16string linked = gLinkedPlatform->modulePath();
    // Only the file names are compared, which is why any folder will do. The linked module's own
    // path then replaces the one asked for, so the later steps work with the path it is registered
    // under.
    if (PathKey(FileNameOf(asked)) == PathKey(FileNameOf(linked))) {
        path = linked;
        return kContinue;
    }
    std::u16string name = FileNameOf(asked);
    const size_t dot = name.rfind(u'.');
    // The extension is cut off to build the program's name: Foo.mfx gives mfxhost-Foo. A dot in
    // first place is not taken for the start of an extension, so the name cannot become empty that
    // way.
    if (dot != std::u16string::npos && dot > 0) name.resize(dot);
    Err("mfxhost: this program has " + Utf8(FileNameOf(linked)) +
        " linked in and loads no other module; on Linux each extension's build makes its own "
        "host: mfxhost-" +
        Utf8(name) + "\n");
    return kExitUsage;
}

} // namespace

// Run asks this after Initialize has succeeded and before the command. Without --definition there
// is nothing to verify and the answer is true; a false answer has already printed its reason.
bool TookDefinition(Session& session) {
    const Invocation* invocation = session.invocation;
    if (!invocation || invocation->definitionPath.empty()) return true;
    const std::string& file = invocation->definitionPath;
    ModuleExports& m = session.module;
    KestruneLoadReport report{};
    // The size has to be filled in before the call, as it travels to the module inside the record.
    report.size = sizeof report;
    // A missing export and a nonzero result are treated alike: what cannot be confirmed counts as
    // not taken.
    if (!m.Kestrune_GetLoadReport || m.Kestrune_GetLoadReport(&report) != 0) {
        Err("mfxhost: the module gives no load report, so whether it read " + file +
            " cannot be told; refusing\n");
        return false;
    }
    // The module filled this buffer, so its last element is forced to zero before it is read as a
    // text. Dividing the bytes by the size of char16_t gives the number of elements.
    report.definitionPath[sizeof report.definitionPath / sizeof(char16_t) - 1] = 0;
    char16_t own[1024] = {};
    const uint32_t length = Os::ModuleFileName(m.module, own, 1024);
    const std::string wrong =
        DefinitionMismatch(std::u16string(own, length < 1024 ? length : 0), report.definitionPath);
    if (wrong.empty()) return true;
    Err("mfxhost: the module did not take " + file + ": " + wrong +
        "; nothing it answered would be about your file\n");
    return false;
}

namespace {

int Run(const std::vector<std::string>& args) {
    Invocation invocation;
    const int parsed = ParseArguments(args, invocation);
    // kContinue is the one value that means go on; anything else is already the exit code. The
    // prepare step and ResolveModulePath follow the same rule.
    if (parsed != kContinue) return parsed;
    const Command* command = FindCommand(invocation.command);
    if (!command) return UsageError("unknown command \"" + invocation.command + "\"");
    // The prepare step checks the command's arguments and may change the invocation, as new does
    // when it clears loadModule, so it has to come before loadModule is read. A command without
    // one takes no arguments at all.
    if (command->prepare) {
        const int prepared = command->prepare(invocation);
        if (prepared != kContinue) return prepared;
    } else if (!invocation.args.empty()) {
        return UsageError(std::string(command->name) + " takes no argument \"" +
                          invocation.args[0] + "\"");
    }
    // The session gets an empty ModuleExports here, and neither staging nor Initialize takes
    // place. A command that clears loadModule must not call into the module.
    if (!invocation.loadModule) {
        ModuleExports none;
        SimHost host(invocation.options);
        Session session{none, host, invocation.modeName, &invocation};
        return command->run(session);
    }
    std::u16string modulePath;
    const int found = ResolveModulePath(invocation.modulePath, modulePath);
    if (found != kContinue) return found;
    // The file is read before anything is staged, so an unreadable one is plain bad usage. It
    // takes the name that belongs to the module path, and Stage receives it with the command's
    // other files.
    if (!invocation.definitionPath.empty()) {
        std::string bytes;
        if (!ReadHostFile(invocation.definitionPath, bytes))
            return UsageError("cannot read the definition " + invocation.definitionPath);
        invocation.files.push_back(SimHostFile{DefinitionFileName(modulePath), bytes});
    }

    SimHost host(invocation.options);
    // The simulated system is prepared ahead of staging and loading. A note is printed and kept
    // for the command but does not stop the run.
    const std::string note = host.PrepareOs();
    if (!note.empty()) Err("mfxhost: note: " + note + "\n");
    invocation.osNote = note;

    // Declared before the module, so it is destroyed after it: the staged files outlast the object
    // that loaded from them, on the early returns too.
    StagedModule staged;
    std::string error;
    // From here on modulePath is the staged path, and an empty one is the sign of failure, with
    // the reason in error.
    modulePath = staged.Stage(modulePath, invocation.files, error);
    if (modulePath.empty()) {
        Err("mfxhost: " + error + "\n");
        return kExitModuleFailure;
    }

    ModuleExports module;
    // The context is set before each stage, load, Initialize and Free, so that a box can be put
    // down to the stage it appeared in.
    SetBoxContext("load");
    if (!module.Load(modulePath)) {
        Err("mfxhost: could not load " + Utf8(modulePath) +
            (module.missing.empty() ? "" : " (it has no Initialize export)") + "\n");
        // The two ways this goes wrong: files not beside the program, or (Linux) the
        // registration of the linked module left out of the link.
        Err("mfxhost: under Wine, the module and mmfs2.dll sit beside each other (or beside "
            "mfxhost.exe); the Linux build registers the linked module from simhost/linked (link "
            "with -Wl,--undefined=SimHostLinkedModule)\n");
        return kExitModuleFailure;
    }
    // A missing export is reported but does not end the run, so code that uses one has to test its
    // pointer first, as is done for Free below.
    for (const std::string& name : module.missing)
        Err("mfxhost: the module does not export " + name + "\n");
    if (!StartShowingBoxes(module.module, invocation.answer, error))
        Err("mfxhost: note: message boxes go to the screen: " + error + "\n");

    Session session{module, host, invocation.modeName, &invocation};
    int result = kExitSuccess;
    // Commands that clear initialize see the module loaded but not started, and for them Free is
    // not called either.
    if (invocation.initialize) {
        SetBoxContext("Initialize");
        // Nonzero means failure. Neither the command nor Free follows then, only Unload.
        if (module.Initialize(host.Record(), host.QuietFlag()) != 0) {
            Err("mfxhost: Initialize failed\n");
            result = kExitModuleFailure;
        } else if (!TookDefinition(session)) {
            // Loaded all the same: Free ends what Initialize started (its update check).
            SetBoxContext("Free");
            if (module.Free) module.Free(host.Record());
            result = kExitUsage;
        }
    }
    // Free runs whether or not the command succeeded, and the command's own result is the one
    // returned.
    if (result == kExitSuccess) {
        result = command->run(session);
        SetBoxContext("Free");
        if (invocation.initialize && module.Free) module.Free(host.Record());
    }
    // Every path past a successful load meets here, with Free, where it is due, already called.
    module.Unload();
    return result;
}

} // namespace

// The message and the whole usage text go to standard error, and the exit code is returned so that
// callers can write "return UsageError(...)".
int UsageError(const std::string& message) {
    Err("mfxhost: " + message + "\n\n" + Usage());
    return kExitUsage;
}

// bytes is changed only on success. Binary mode keeps line endings as they are, and an empty file
// counts as read, with empty bytes.
bool ReadHostFile(const std::string& path, std::string& bytes) {
    // As UTF-8 on every build (a narrow path would be the ANSI code page on Windows).
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return false;
    bytes = out.str();
    return true;
}

} // namespace Mfxhost

// Linux enters here; so would a Windows build without -municode.
int main(int argc, char** argv) {
    std::vector<std::string> args;
    // Counting starts at 1 because the first entry is the program's own name. Both entry points
    // hand Run the same list of UTF-8 words.
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    return Mfxhost::Run(args);
}

// The Windows build links with -municode and enters here, with UTF-16 arguments.
extern "C" int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // wchar_t has 16 bits on Windows, so each unit is copied as it is. The whole argument is
        // gathered before the conversion, because a character outside the basic plane takes two
        // units that must be converted together.
        std::u16string arg;
        for (const wchar_t* c = argv[i]; *c; ++c)
            arg += char16_t(*c);
        args.push_back(Mfxhost::Utf8(arg));
    }
    return Mfxhost::Run(args);
}
