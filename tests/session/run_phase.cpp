// The run phase: the application built and run under Windows, where the object is
// inert: the module loaded as a built application loads it.
#include "tests/session/session.h"
#include "tests/session/session_boxes.h"

#include <gtest/gtest.h>

namespace Session {

void RunPhase(const fs::path& folder) {
    const std::string saved = ReadFile(folder / kSavedEditData);
    ASSERT_EQ(saved.size(), 166u) << "the editor phase saved its object";

    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp;
    SimHost host(options);
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(LoadModule(module, staged, host, {}));
    KestruneLoadReport report{};
    report.size = sizeof report;
    ASSERT_EQ(module.Kestrune_GetLoadReport(&report), 0);
    EXPECT_EQ(report.runMode, 0u) << "a built application";

    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(host.Record(), &info), 1);
    EXPECT_EQ(info.ActionCount, 12);
    EXPECT_EQ(info.ConditionCount, 13);
    EXPECT_EQ(info.ExpressionCount, 42);

    FreeModule(module, host);
}

} // namespace Session
