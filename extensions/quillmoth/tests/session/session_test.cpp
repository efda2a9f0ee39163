// The scripted session: the editor phase in this process, then the upgrade and the run
// each in a new process, each starting from the files the phase before it saved.
#include "extensions/quillmoth/tests/session/phases.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_phases.h"

#include <gtest/gtest.h>

namespace Session {

namespace {
const bool kPhaseRegistered =
    RegisterRequestedPhase({{"Upgrade", &UpgradePhase}, {"Run", &RunPhase}});
} // namespace

TEST(EditorAndRunSession, AsTheHostDrivesTheModule) {
    (void)kPhaseRegistered;
    SessionFolder folder("quillmoth-session");
    EditorPhase(folder.Path());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(fs::exists(folder.Path() / kSavedEditData));
    RunInNewProcess("Upgrade", folder.Path());
    RunInNewProcess("Run", folder.Path());
}

} // namespace Session
