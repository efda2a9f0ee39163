// Running the phases of a session, each in a process of its own.
#include "tests/support/session/session_phases.h"

#include "tests/support/session/new_process.h"
#include "tests/support/session/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <utility>

namespace Session {

namespace {

// What a phase leaves behind when it ran to its end: the parent cannot tell "ran and
// passed" from "the filter matched nothing" by the exit code alone.
fs::path Marker(const fs::path& folder, const std::string& phase) {
    return folder / (phase + ".done");
}

class PhaseTest : public ::testing::Test {
  public:
    PhaseTest(Phase phase, const std::string& name, fs::path folder)
        : phase_(phase), name_(name), folder_(std::move(folder)) {}
    void TestBody() override {
        phase_(folder_);
        if (!HasFatalFailure()) WriteFile(Marker(folder_, name_), "done\n");
    }

  private:
    Phase phase_;
    std::string name_;
    fs::path folder_;
};

} // namespace

bool RegisterRequestedPhase(const std::vector<PhaseEntry>& phases) {
    std::string requested;
    fs::path folder;
    if (!RequestedPhase(&requested, &folder)) return false;
    for (const PhaseEntry& entry : phases) {
        if (requested != entry.name) continue;
        ::testing::RegisterTest(kPhaseSuite, entry.name, nullptr, nullptr, __FILE__, __LINE__,
                                [entry, folder]() -> ::testing::Test* {
                                    return new PhaseTest(entry.run, entry.name, folder);
                                });
        return true;
    }
    return false;
}

void RunInNewProcess(const std::string& phase, const fs::path& folder) {
    const int code = RunPhaseInNewProcess(phase, folder);
    EXPECT_EQ(code, 0) << "the " << phase << " phase failed in its own process (its output is "
                       << "above)";
    EXPECT_TRUE(fs::exists(Marker(folder, phase)))
        << "the " << phase << " phase did not run to its end";
}

SessionFolder::SessionFolder(const std::string& prefix) {
    std::random_device random;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() /
            (prefix + "-" + std::to_string(random()) + "-" + std::to_string(now));
    fs::create_directories(path_);
}

SessionFolder::~SessionFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

} // namespace Session
