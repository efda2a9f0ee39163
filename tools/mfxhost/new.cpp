// mfxhost new NAME IDENTIFIER [FOLDER]: a new extension's project, from the example extension
// kept with mfxhost (template_files.h): it builds on an installed Kestrune or inside a
// checkout, lints clean, passes validate and runs its session as it is.
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/template_files.h"
#include "tools/mfxhost/text.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Mfxhost {

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The name becomes a CMake target, a C++ text, a file name and the module's file name.
bool GoodName(const std::string& name) {
    // The empty test comes first because the next line reads name[0]. Since '@' and path
    // separators are refused, a name can neither form a placeholder nor lead out of the folder.
    if (name.empty() || name.size() > 64) return false;
    if (!((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

// Four printable ASCII characters that need no escape in JSON.
bool GoodIdentifier(const std::string& identifier) {
    // The range 0x21 to 0x7E leaves out the space and control characters. '@' is refused as well,
    // being the mark around the template's placeholders.
    if (identifier.size() != 4) return false;
    for (char c : identifier)
        if (c < 0x21 || c > 0x7E || c == '"' || c == '\\' || c == '@') return false;
    return true;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// does not loop. from must not be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// New relies on these checks: it reads args[0] and args[1] without testing the count again.
// Clearing loadModule makes Run call it without a module.
int Prepare(Invocation& invocation) {
    const std::vector<std::string>& args = invocation.args;
    if (args.size() < 2 || args.size() > 3) return UsageError("new needs NAME IDENTIFIER [FOLDER]");
    if (!GoodName(args[0]))
        return UsageError("the name \"" + args[0] +
                          "\" is not a letter followed by letters, digits or _ (at most 64)");
    if (!GoodIdentifier(args[1]))
        return UsageError("the identifier \"" + args[1] +
                          "\" is not 4 printable ASCII characters (no space, \", \\ or @)");
    invocation.loadModule = false;
    return kContinue;
}

int New(Session& session) {
    const std::vector<std::string>& args = session.invocation->args;
    const std::string& name = args[0];
    const std::string& identifier = args[1];
    const fs::path folder = fs::u8path(args.size() > 2 ? args[2] : "extensions/" + Lower(name));
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_empty(folder, error)) {
        Err("mfxhost: " + folder.u8string() + " exists and is not empty; nothing written\n");
        return kExitUsage;
    }
    fs::create_directories(folder, error);
    if (error) {
        Err("mfxhost: cannot make " + folder.u8string() + ": " + error.message() + "\n");
        return kExitModuleFailure;
    }
    for (size_t i = 0; i < kTemplateFileCount; ++i) {
        const TemplateFile& file = kTemplateFiles[i];
        const std::string fileName = Replaced(file.name, "@NAME@", name);
        std::string bytes(reinterpret_cast<const char*>(file.bytes), file.size);
        const bool binary =
            fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".png") == 0;
        // The name and identifier are checked above to hold no "@", so neither can make a
        // placeholder of its own.
        if (!binary) bytes = Replaced(Replaced(bytes, "@NAME@", name), "@IDENTIFIER@", identifier);
        const fs::path path = folder / fs::u8path(fileName);
        fs::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            Err("mfxhost: cannot write " + path.u8string() + "\n");
            return kExitModuleFailure;
        }
        if (file.program) {
            fs::permissions(path,
                            fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                            fs::perm_options::add, error);
            if (error) {
                Err("mfxhost: cannot make " + path.u8string() + " a program: " + error.message() +
                    "\n");
                return kExitModuleFailure;
            }
        }
        Out("  " + path.generic_u8string() + "\n");
    }
    const std::string at = folder.generic_u8string();
    Out(name + " (" + identifier + ") written to " + at +
        ", a project of its own. On an installed Kestrune (under /usr/local, or\n"
        "Kestrune_ROOT=prefix):\n  cd " +
        at + " && ./run demo   (" + name + " in its host tool, mfxhost-" + name + ")\n  cd " + at +
        " && ./run test   (lint, validate, the session and both halves, on Linux and under "
        "Wine)\n  cd " +
        at +
        " && ./run package   (the release package in dist/, checked)\n"
        "In a Kestrune checkout: add_subdirectory(" +
        at + ") to its top-level CMakeLists.txt.\n");
    return kExitSuccess;
}

} // namespace

extern const Command kCommand_new = {
    "new", "new NAME IDENTIFIER [FOLDER]",
    "for extension authors: a new extension's project (default folder\n"
    "extensions/name) from the example extension: its definition, class, icon,\n"
    "session test, CMakeLists.txt, presets, README, run and CI scripts. It\n"
    "builds on an installed Kestrune (or inside a checkout), lints clean, passes\n"
    "validate and runs its session as it is. IDENTIFIER: the 4 characters the\n"
    "editor knows it by",
    &Prepare, &New};

} // namespace Mfxhost
