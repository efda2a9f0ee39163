// The run phase: the application built and run under Windows, where the clipboard
// object is inert. The module loaded as a built application loads it; the frame creates
// the object from the EDITDATA the editor saved, an event evaluates
// PermissionReadState$( and every other expression, every condition and action is
// called, the debugger reads the object's tree and items, and the frame ends.
#include "extensions/quillmoth/tests/session/phases.h"
#include "tests/fixtures/runtime/clipboard_run.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_boxes.h"

#include "simhost/run_host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Session {

namespace {

// A text result as the event sees it: null stays distinguishable from empty.
std::string TextResult(int32_t result) {
    const auto* text = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(result));
    return text ? Utf8(text) : "(null)";
}

} // namespace

void RunPhase(const fs::path& folder) {
    const std::string saved = ReadFile(folder / kSavedEditData);
    ASSERT_EQ(saved.size(), 166u) << "the editor phase saved its object";

    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp;
    SimHost host(options);
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(LoadModule(module, staged, host, {}));
    KestruneLoadReport report;
    ASSERT_TRUE(LoadReport(module, report));
    EXPECT_EQ(report.runMode, 0u) << "a built application";

    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(host.Record(), &info), 1);
    ASSERT_EQ(info.ActionCount, 12);
    ASSERT_EQ(info.ConditionCount, 13);
    ASSERT_EQ(info.ExpressionCount, 42);
    EXPECT_EQ(info.ObjectFlags, 0x310u);

    // The frame starts: one object, created from the EDITDATA of the project.
    SimRun run(host.Record());
    void* edPtr = host.NewEditData(uint32_t(saved.size()));
    ASSERT_NE(edPtr, nullptr);
    std::memcpy(edPtr, saved.data(), saved.size());
    EXPECT_EQ(module.GetRunObjectDataSize(run.Header(), edPtr), 676u);
    Host::RunData* rd = run.NewRunData(info.ObjectFlags);
    ASSERT_EQ(module.CreateRunObject(rd, edPtr, nullptr), 0);
    ASSERT_NE(rd->Extension, nullptr);
    ExpectNoBoxes("CreateRunObject");

    // The event of the typical road first, then every expression.
    EXPECT_EQ(TextResult(run.CallExpression(info, rd, 6)), "unsupported")
        << "PermissionReadState$(";
    EXPECT_EQ(rd->ResultFlags, Host::kResultText);
    for (const ClipboardFixture::ExpressionValue& expected : ClipboardFixture::kExpressions) {
        const int32_t result = run.CallExpression(info, rd, expected.id);
        if (expected.text) {
            EXPECT_EQ(TextResult(result), expected.text) << "expression " << expected.id;
            EXPECT_TRUE(run.OwnsString(reinterpret_cast<void*>(intptr_t(result))))
                << "expression " << expected.id << " answers a copy in the host's string space";
            EXPECT_EQ(rd->ResultFlags, Host::kResultText) << "expression " << expected.id;
        } else {
            EXPECT_EQ(result, expected.number) << "expression " << expected.id;
            EXPECT_EQ(rd->ResultFlags, 0) << "expression " << expected.id;
        }
    }
    ExpectNoBoxes("the expressions");

    for (int32_t id = 0; id < info.ConditionCount; ++id)
        EXPECT_EQ(run.CallCondition(info, rd, id), 0) << "condition " << id << " is false";
    ExpectNoBoxes("the conditions");
    for (int32_t id = 0; id < info.ActionCount; ++id)
        EXPECT_EQ(run.CallAction(info, rd, id, ClipboardFixture::ActionParameters(id)), 0)
            << "action " << id;
    ExpectNoBoxes("the actions");

    EXPECT_EQ(module.HandleRunObject(rd), 1);
    EXPECT_EQ(module.PauseRunObject(rd), 0);
    EXPECT_EQ(module.ContinueRunObject(rd), 0);

    // The debugger: the tree holds only its end marker, so there is no item to show.
    const uint16_t* tree = module.GetDebugTree(rd);
    ASSERT_NE(tree, nullptr);
    size_t items = 0;
    while (items < 130 && tree[items] != 0xFFFF) {
        char16_t line[256] = {};
        module.GetDebugItem(line, rd, tree[items]);
        ++items;
    }
    EXPECT_EQ(items, 0u) << "the clipboard object adds no debugger items";
    ExpectNoBoxes("the debugger");

    // The frame ends.
    EXPECT_EQ(module.DestroyRunObject(rd, 0), 0);
    EXPECT_EQ(rd->Extension, nullptr);
    ExpectNoBoxes("DestroyRunObject");
    host.FreeEditData(edPtr);

    FreeModule(module, host);
}

} // namespace Session
