// Stopwatch's time, on both layers: the module's clock stands still until the test lets
// time pass, so elapsed time comes out exact.
#include "tests/support/session/session.h"
#include "tests/support/session/session_boxes.h"

#include "simhost/run_host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const bool kModuleNamed = (ModuleExports::DefaultModuleName() = u"" EXTENSION_MODULE, true);

float FloatResult(int32_t result) {
    float value;
    std::memcpy(&value, &result, sizeof value);
    return value;
}

TEST(StopwatchClock, ElapsedTimeIsTheTimeLetPassWhileRunning) {
    ModuleExports module;
    StagedModule staged;
    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp;
    SimHost host(options);
    ASSERT_TRUE(Session::LoadModule(module, staged, host, {Session::UpdateCheckOff()}));
    Host::RunObjectInfo info{};
    module.GetRunObjectInfos(host.Record(), &info);
    SimRun run(host.Record());
    Host::RunData* rd = run.NewRunData(info.ObjectFlags);
    ASSERT_EQ(module.CreateRunObject(rd, nullptr, nullptr), 0);
    ASSERT_NE(rd->Extension, nullptr);

    Session::PassTime(40); // before Start: not counted
    run.CallAction(info, rd, 0);
    EXPECT_EQ(run.CallExpression(info, rd, 0), 0);
    Session::PassTime(250);
    EXPECT_EQ(run.CallExpression(info, rd, 0), 250);
    EXPECT_EQ(run.CallCondition(info, rd, 1, {SimParam::Integer(251)}), 0);
    Session::PassTime(1);
    EXPECT_EQ(run.CallCondition(info, rd, 1, {SimParam::Integer(251)}), 1);
    run.CallAction(info, rd, 1); // stop
    Session::PassTime(5000);
    EXPECT_EQ(FloatResult(run.CallExpression(info, rd, 1)), 0.251f);
    Session::ExpectNoBoxes("the calls");

    EXPECT_EQ(module.DestroyRunObject(rd, 0), 0);
    Session::FreeModule(module, host);
}

} // namespace
