// Getting the module's folder ready before a load, the same way on both builds: files
// beside the module (a definition, a Kestrune.ini) and its message boxes handed to the
// caller instead of the screen.
//
// Linux (linked module, simulated OS): the files go into the simulated OS beside the
// linked module's own path and are removed again when the StagedModule goes; boxes reach the
// responder through the simulated OS.
// Windows (the real DLL): the module (and mmfs2.dll, when beside it) is copied into a
// fresh temporary folder that holds the files, so the user's own files are never
// written; the folder goes with the StagedModule. Boxes reach the responder through the
// loaded module's MessageBoxW import, pointed at it.
#pragma once

#include "simhost/linked_platform.h"

#include <cstdint>
#include <string>
#include <vector>

struct SimHostFile {
    std::u16string name; // relative to the module's folder; a leading "..\" climbs one
    std::string bytes;
};

class StagedModule {
  public:
    StagedModule() = default;
    ~StagedModule();
    StagedModule(const StagedModule&) = delete;
    StagedModule& operator=(const StagedModule&) = delete;

    // Puts the files in place for the module at modulePath and answers the path to load
    // (modulePath itself when nothing had to move). Empty, with error set, on failure.
    std::u16string Stage(const std::u16string& modulePath, const std::vector<SimHostFile>& files,
                         std::string& error);

  private:
    std::vector<std::u16string> placed_; // Linux: paths written into the simulated OS
    std::u16string root_;                // Windows: the temporary folder made
};

// Answers a box as the user would: the button's code (1 OK, 2 Cancel, 6 Yes, 7 No...).
using SimHostBoxResponder = int32_t (*)(const SimHostBox& box);
// Sends the message boxes of the loaded module (the handle ModuleExports holds) to
// responder from now on; null goes back to the default. False, with error set, when the
// module's boxes cannot be reached.
bool SimHostRouteBoxes(void* module, SimHostBoxResponder responder, std::string& error);
