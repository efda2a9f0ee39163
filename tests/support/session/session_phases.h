// A session in phases: the first runs in the test's own process, each later one in a
// new process of the same executable (the module's framework object lives once per
// process, as in the host), starting from the files the phase before it saved.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Session {

namespace fs = std::filesystem;

using Phase = void (*)(const fs::path& folder);
struct PhaseEntry {
    const char* name; // the test's name in the new process: kPhaseSuite.<name>
    Phase run;
};

// In a process started by RunInNewProcess, registers the requested one of phases as the
// process's one extra test; anywhere else (the test lists of both layers included) does
// nothing. Call it from a namespace-scope initialiser of the session's test file.
bool RegisterRequestedPhase(const std::vector<PhaseEntry>& phases);

// Runs phase of this executable in a new process on folder and waits for it; a test
// failure when it fails or does not run to its end.
void RunInNewProcess(const std::string& phase, const fs::path& folder);

// A fresh folder of the real file system for one session, removed with what it holds;
// its name starts with prefix.
class SessionFolder {
  public:
    explicit SessionFolder(const std::string& prefix);
    ~SessionFolder();
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

} // namespace Session
