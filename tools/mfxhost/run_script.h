// The scripts of mfxhost run --script FILE: one call per line, in order.
//
//   # a comment; blank lines are skipped
//   action ID [VALUE...]       run an action with its parameters
//   condition ID [VALUE...]    evaluate a condition with its parameters
//   expression ID [VALUE...]   evaluate an expression with its parameters
//   handle | pause | continue  the frame's calls of HandleRunObject and the others
//   debug tree                 the debugger's items, each with its text
//   debug item ID              one item's text
//   debug edit ID VALUE        edit an item as the user would in the host's dialog
//   debug edit ID cancel       ... and cancel the dialog
//   wait MS                    let MS milliseconds pass on the module's clock (nothing
//                              else is called: add handle lines for the frames between)
//
// A VALUE is a number (42, -7, 0x1F, 1.5) or a text ("quoted", with \" \\ \n, or one bare
// word); the entry's parameter type decides how the host passes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Mfxhost {

struct ScriptValue {
    std::string text; // as written, without quotes
    bool quoted = false;
};

struct ScriptLine {
    int line = 0;
    std::string verb; // action, condition, expression, handle, pause, continue, debug, wait
    std::string what; // debug: tree, item or edit
    int id = -1;
    uint32_t milliseconds = 0; // wait
    std::vector<ScriptValue> values;
};

// Reads the script text; false with "LINE: reason" in error at the first bad line.
bool ParseRunScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

} // namespace Mfxhost
