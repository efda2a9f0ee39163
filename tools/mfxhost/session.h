// One run of mfxhost: the loaded module, the simulated host it was initialised with,
// and the commands that print what the editor would see.
#pragma once

#include "simhost/module_exports.h"
#include "simhost/sim_host.h"
#include "tools/mfxhost/command.h"

#include <string>

namespace Mfxhost {

struct Session {
    ModuleExports& module;
    SimHost& host;
    std::string modeName; // as given on the command line
    const Invocation* invocation = nullptr; // the whole command line, the command's args
};

// The About texts, the three menus as trees and every action, condition and
// expression with its record and titles. Answers the process's exit code.
int Describe(Session& session);
// Mode, language, Wine, Fusion 2.5 and where the definition was found.
int Environment(Session& session);
// A frame with one object: every action run, every condition and expression evaluated.
int RunSession(Session& session);

// "Text (45)": a parameter code of actions and conditions, with its float flag.
std::string ParamCodeName(uint16_t code, bool isFloat);
// "Text (3)": a parameter code of expressions.
std::string ExpParamCodeName(uint16_t code, bool isFloat);
// "Text (1)": an expression's return type code.
std::string ReturnTypeName(uint16_t code);

} // namespace Mfxhost
