// The commands of mfxhost. Each lives in its own file and defines one
//   extern const Command kCommand_<name> = {...};
// and main.cpp lists it with one line in MFXHOST_COMMANDS. main.cpp reads the options
// every command shares, calls the command's prepare step, loads and initialises the
// module (with the files and box answers asked for), runs the command and frees it.
//
// Exit codes: 0 success, 1 a failure the module reported, 2 bad usage.
#pragma once

#include "simhost/module_staging.h"
#include "simhost/sim_host.h"

#include <string>
#include <vector>

namespace Mfxhost {

struct Session;

constexpr int kExitSuccess = 0;
constexpr int kExitModuleFailure = 1;
constexpr int kExitUsage = 2;
// What prepare answers to go on with the load.
constexpr int kContinue = -1;

// How boxes with a choice are answered: their default button, or --answer yes|no.
enum class BoxAnswer { Default, Yes, No };

// What the command line asked for.
struct Invocation {
    std::string command;           // "describe" when none was given
    std::vector<std::string> args; // the command's own words and options, in order
    std::string modeName = "editor";
    SimHostOptions options;
    std::u16string modulePath;  // empty: ModuleExports::DefaultPath()
    std::string definitionPath; // --definition: loaded as the module's NAME.json beside it
    BoxAnswer answer = BoxAnswer::Default;
    // Put beside the module before it is loaded (the --definition file among them).
    std::vector<SimHostFile> files;
    // False: the command calls Initialize itself (after the load, before run).
    bool initialize = true;
    // What SimHost::PrepareOs could not arrange for the mode (empty: all of it).
    std::string osNote;
    // False: the command works on files alone; no module is loaded (the session's
    // module table is empty).
    bool loadModule = true;
};

struct Command {
    const char* name;
    const char* synopsis; // "lint FILE": the name and the command's own arguments
    const char* help;     // what it does; lines after the first start with spaces
    // Checks args and adjusts the invocation before the module is loaded (may be
    // null). Answers kContinue, or the exit code to stop with.
    int (*prepare)(Invocation& invocation);
    // Runs on the loaded (and, unless told otherwise, initialised) module; answers the
    // exit code.
    int (*run)(Session& session);
};

// Prints "mfxhost: message", then the usage, on standard error; answers kExitUsage.
int UsageError(const std::string& message);

// After Initialize: true unless --definition named a file the module did not read (it
// read its embedded definition, or another file), which is said on standard error.
bool TookDefinition(Session& session);

// The bytes of a file named on the command line; false when it cannot be read.
bool ReadHostFile(const std::string& path, std::string& bytes);

} // namespace Mfxhost
