// Counter's session through its own module (the linked one on Linux, Counter.mfx under
// Wine): the editor in this process, then the upgrade and the run each in a new process.
#include "phases.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_phases.h"

#include <gtest/gtest.h>

namespace Session {

namespace {
// Under Wine simhost loads this file beside the test; every process of the session needs
// it set before its first load.
const bool kModuleNamed = (ModuleExports::DefaultModuleName() = u"" EXTENSION_MODULE, true);
const bool kPhaseRegistered = RegisterRequestedPhase(
    {{"Upgrade", &UpgradePhase}, {"Run", &RunPhase}});
} // namespace

TEST(Counter, EditConvertAndRun) {
    (void)kModuleNamed;
    (void)kPhaseRegistered;
    SessionFolder folder("session");
    EditorPhase(folder.Path());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(fs::exists(folder.Path() / kSavedEditData));
    RunInNewProcess("Upgrade", folder.Path());
    RunInNewProcess("Run", folder.Path());
}

} // namespace Session
