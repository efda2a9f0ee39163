// The scripted session: the editor phase in this process, then the upgrade and the run
// each in a new process (the module's framework object lives once per process, as in the
// host), each starting from the files the phase before it saved.
#include "tests/session/new_process.h"
#include "tests/session/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <random>

namespace Session {

namespace {

// What a phase leaves behind when it ran to its end: the parent cannot tell "ran and
// passed" from "the filter matched nothing" by the exit code alone.
fs::path Marker(const fs::path& folder, const std::string& phase) {
    return folder / (phase + ".done");
}

using Phase = void (*)(const fs::path&);
struct PhaseEntry {
    const char* name;
    Phase run;
};
const PhaseEntry kPhases[] = {{"Upgrade", &UpgradePhase}, {"Run", &RunPhase}};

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

// In a process started for a phase, that phase is its one extra test; elsewhere (the
// test lists of both layers included) there is none.
bool RegisterRequestedPhase() {
    std::string requested;
    fs::path folder;
    if (!RequestedPhase(&requested, &folder)) return false;
    for (const PhaseEntry& entry : kPhases) {
        if (requested != entry.name) continue;
        ::testing::RegisterTest(kPhaseSuite, entry.name, nullptr, nullptr, __FILE__, __LINE__,
                                [entry, folder]() -> ::testing::Test* {
                                    return new PhaseTest(entry.run, entry.name, folder);
                                });
        return true;
    }
    return false;
}
const bool kPhaseRegistered = RegisterRequestedPhase();

// A fresh folder of the real file system for one session, removed with what it holds.
class SessionFolder {
  public:
    SessionFolder() {
        std::random_device random;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() /
                ("quillmoth-session-" + std::to_string(random()) + "-" + std::to_string(now));
        fs::create_directories(path_);
    }
    ~SessionFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

void RunInNewProcess(const std::string& phase, const fs::path& folder) {
    const int code = RunPhaseInNewProcess(phase, folder);
    EXPECT_EQ(code, 0) << "the " << phase << " phase failed in its own process (its output is "
                       << "above)";
    EXPECT_TRUE(fs::exists(Marker(folder, phase)))
        << "the " << phase << " phase did not run to its end";
}

} // namespace

TEST(EditorAndRunSession, AsTheHostDrivesTheModule) {
    (void)kPhaseRegistered;
    SessionFolder folder;
    EditorPhase(folder.Path());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(fs::exists(folder.Path() / kSavedEditData));
    RunInNewProcess("Upgrade", folder.Path());
    RunInNewProcess("Run", folder.Path());
}

} // namespace Session
