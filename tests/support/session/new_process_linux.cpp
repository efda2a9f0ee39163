// Linux: the phase runs in /proc/self/exe started again with posix_spawn.
#include "tests/support/session/new_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

// Starts the test executable a second time for one phase and, in the started process, tells which
// phase was asked for. The two sides meet in two environment variables: RunPhaseInNewProcess adds
// them to a copy of the environment, leaving this process's own as it was, and RequestedPhase
// reads them in the child.
extern char** environ;

namespace Session {

namespace {
const char kPhaseVariable[] = "KESTRUNE_SESSION_PHASE";
const char kFolderVariable[] = "KESTRUNE_SESSION_FOLDER";
} // namespace

int RunPhaseInNewProcess(const std::string& phase, const std::filesystem::path& folder) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        // Left in, an inherited entry would stand before the new one of the same name, and the
        // child could read the old value.
        if (line.rfind(std::string(kPhaseVariable) + "=", 0) == 0) continue;
        if (line.rfind(std::string(kFolderVariable) + "=", 0) == 0) continue;
        // A report file of the parent's would be overwritten by the phase's.
        if (line.rfind("GTEST_OUTPUT=", 0) == 0) continue;
        environment.push_back(line);
    }
    environment.push_back(std::string(kPhaseVariable) + "=" + phase);
    environment.push_back(std::string(kFolderVariable) + "=" + folder.string());
    // These pointers lead into the strings of environment, which must stay unchanged until the
    // spawn.
    std::vector<char*> envp;
    for (std::string& line : environment)
        envp.push_back(line.data());
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + kPhaseSuite + "." + phase;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // Exit code 3 answers 3; an end by signal 11 answers 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool RequestedPhase(std::string* phase, std::filesystem::path* folder) {
    const char* name = std::getenv(kPhaseVariable);
    const char* where = std::getenv(kFolderVariable);
    if (!name || !*name || !where || !*where) return false;
    *phase = name;
    *folder = where;
    return true;
}

} // namespace Session
