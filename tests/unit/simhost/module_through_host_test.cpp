// The linked module driven through the export table and the simulated host, as mfxhost
// drives it: the stand-in surfaces must accept what the module hands them.
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "host/surfaces.h"
#include "platform/sim/sim_control.h"
#include "simhost/module_exports.h"
#include "simhost/sim_host.h"
#include "tests/unit/support/update_check_off.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ModuleThroughHost : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SimHostLinkedModule);
        Sim::Reset();
        TestSupport::TurnOffUpdateCheck();
        ASSERT_TRUE(exports.Load(ModuleExports::DefaultPath()));
    }
    ModuleExports exports;
};

TEST_F(ModuleThroughHost, EditorLoadImportsTheIconThroughTheFilterService) {
    SimHost host;
    ASSERT_EQ(0, exports.Initialize(host.Record(), host.QuietFlag()));
    for (const Sim::BoxRecord& box : Sim::Boxes())
        ADD_FAILURE() << "unexpected box: " << std::string(box.text.begin(), box.text.end());
    ASSERT_NE(nullptr, Tarn::SDKPointer);
    Host::Surface* icon = Tarn::SDKPointer->Icon;
    EXPECT_EQ(32, Mmfs2_Width(icon));
    EXPECT_EQ(32, Mmfs2_Height(icon));
    EXPECT_EQ(0xFF00FFu, Mmfs2_TransparentColor(icon)) << "an icon without alpha keys magenta";

    // In the editor, LoadObject asks the host for code 18 with the object's EDITDATA.
    void* edPtr = host.NewEditData(166);
    host.ClearCalls();
    EXPECT_EQ(0, exports.LoadObject(host.Record(), nullptr, edPtr, 0));
    ASSERT_EQ(1, host.CallCount(Host::kCallRefreshObject));
    EXPECT_EQ(edPtr, host.Calls().back().edPtr);
    exports.Free(host.Record());
}

TEST_F(ModuleThroughHost, WithoutFilterServiceTheIconStaysEmptyAndSilent) {
    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp;
    options.imageFilterService = false;
    SimHost host(options);
    ASSERT_EQ(0, exports.Initialize(host.Record(), host.QuietFlag()));
    EXPECT_TRUE(Sim::Boxes().empty());
    ASSERT_NE(nullptr, Tarn::SDKPointer);
    EXPECT_EQ(0, Mmfs2_Width(Tarn::SDKPointer->Icon));
    exports.Free(host.Record());
}

} // namespace
