// Counter in a built application: the object the editor saved and a new object's
// defaults, each created by the frame; their properties reach the constructor; every
// action, condition and expression is called through the host's tables; the debugger
// shows the value and edits it.
#include "phases.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_boxes.h"

#include "simhost/run_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace Session {

namespace {

std::string TextResult(int32_t result) {
    const auto* text = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(result));
    return text ? Utf8(text) : "(null)";
}

float FloatResult(int32_t result) {
    float value;
    std::memcpy(&value, &result, sizeof value);
    return value;
}

// One object of the frame, from saved EDITDATA bytes.
struct RunObject {
    void* edPtr = nullptr;
    Host::RunData* rd = nullptr;
};

RunObject Create(ModuleExports& module, SimHost& host, SimRun& run, const Host::RunObjectInfo& info,
                 const std::string& saved) {
    RunObject object;
    object.edPtr = host.NewEditData(uint32_t(saved.size()));
    if (!object.edPtr) return object;
    std::memcpy(object.edPtr, saved.data(), saved.size());
    object.rd = run.NewRunData(info.ObjectFlags);
    if (module.CreateRunObject(object.rd, object.edPtr, nullptr) != 0 || !object.rd->Extension)
        object.rd = nullptr;
    return object;
}

void Destroy(ModuleExports& module, SimHost& host, RunObject& object) {
    EXPECT_EQ(module.DestroyRunObject(object.rd, 0), 0);
    EXPECT_EQ(object.rd->Extension, nullptr);
    host.FreeEditData(object.edPtr);
}

} // namespace

void RunPhase(const fs::path& folder) {
    const std::string saved = ReadFile(folder / kSavedEditData);
    ASSERT_EQ(saved.size(), 111u) << "the editor phase saved its object";

    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp;
    SimHost host(options);
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(LoadModule(module, staged, host, {}));
    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(host.Record(), &info), 1);
    ASSERT_EQ(info.ActionCount, 3);
    ASSERT_EQ(info.ConditionCount, 1);
    ASSERT_EQ(info.ExpressionCount, 3);

    SimRun run(host.Record());
    RunObject edited = Create(module, host, run, info, saved);
    ASSERT_NE(edited.rd, nullptr);
    RunObject fresh =
        Create(module, host, run, info, SavedEditData(10, true, "Count", kObjectId));
    ASSERT_NE(fresh.rd, nullptr);
    ExpectNoBoxes("CreateRunObject");

    // What the editor saved reached the constructors: -5 kept below zero, its label.
    const auto value = [&](const RunObject& object) {
        return run.CallExpression(info, object.rd, 0);
    };
    const auto labelled = [&](const RunObject& object) {
        const int32_t result = run.CallExpression(info, object.rd, 2);
        EXPECT_TRUE(run.OwnsString(reinterpret_cast<void*>(intptr_t(result))));
        EXPECT_EQ(object.rd->ResultFlags, Host::kResultText);
        return TextResult(result);
    };
    EXPECT_EQ(value(edited), -5);
    EXPECT_EQ(edited.rd->ResultFlags, 0);
    EXPECT_EQ(labelled(edited), "Points: -5");
    EXPECT_EQ(value(fresh), 10);
    EXPECT_EQ(labelled(fresh), "Count: 10");
    const int32_t scaled = run.CallExpression(info, edited.rd, 1, {SimExpParam::Float(2.5f)});
    EXPECT_EQ(FloatResult(scaled), -12.5f);
    EXPECT_EQ(edited.rd->ResultFlags, Host::kResultFloat);
    ExpectNoBoxes("the expressions");

    // The condition compares with its parameter.
    EXPECT_EQ(run.CallCondition(info, edited.rd, 0, {SimParam::Integer(-6)}), 1);
    EXPECT_EQ(run.CallCondition(info, edited.rd, 0, {SimParam::Integer(-5)}), 0);

    // The actions, on both objects: only the fresh one stops at zero ("Never Below
    // Zero" checked), and a sum past 32 bits stops at the largest value.
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t action;
        SimParam parameter;
        int32_t editedValue, freshValue;
    } steps[] = {
        {0, SimParam::Integer(7), 2, 17},
        {1, SimParam::Integer(-3), -3, 0},
        {0, SimParam::Integer(kMax), kMax - 3, kMax},
        {0, SimParam::Integer(kMax), kMax, kMax},
        {1, SimParam::Integer(4), 4, 4},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(run.CallAction(info, edited.rd, step.action, {step.parameter}), 0);
        EXPECT_EQ(run.CallAction(info, fresh.rd, step.action, {step.parameter}), 0);
        EXPECT_EQ(value(edited), step.editedValue) << "action " << step.action;
        EXPECT_EQ(value(fresh), step.freshValue) << "action " << step.action;
    }
    EXPECT_EQ(run.CallAction(info, edited.rd, 2, {SimParam::Text(u"Score")}), 0);
    EXPECT_EQ(labelled(edited), "Score: 4");
    EXPECT_EQ(labelled(fresh), "Count: 4") << "each object keeps its own label";
    EXPECT_EQ(run.CallCondition(info, edited.rd, 0, {SimParam::Integer(3)}), 1);
    ExpectNoBoxes("the actions and conditions");

    EXPECT_EQ(module.HandleRunObject(edited.rd), 1);
    EXPECT_EQ(module.PauseRunObject(edited.rd), 0);
    EXPECT_EQ(module.ContinueRunObject(edited.rd), 0);

    // The debugger: one item, the current value, which the user edits to -8; the fresh
    // object's edit goes through "Never Below Zero" and shows 0 at the next read.
    const auto debugItem = [&](const RunObject& object, uint16_t id) {
        char16_t line[256] = {};
        module.GetDebugItem(line, object.rd, id);
        return Utf8(line);
    };
    for (RunObject* object : {&edited, &fresh}) {
        const uint16_t* tree = module.GetDebugTree(object->rd);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree[0], 0);
        EXPECT_EQ(tree[1], 0xFFFF) << "one item";
        EXPECT_EQ(debugItem(*object, 0), "4");
        run.ScriptEdit(1, -8);
        module.EditDebugItem(object->rd, 0);
    }
    ASSERT_EQ(run.Edits().size(), 2u);
    EXPECT_EQ(run.Edits()[0].value, 4) << "the dialog opens on the value shown";
    EXPECT_EQ(value(edited), -8);
    EXPECT_EQ(debugItem(edited, 0), "-8");
    EXPECT_EQ(value(fresh), 0);
    EXPECT_EQ(debugItem(fresh, 0), "0");
    ExpectNoBoxes("the debugger");

    Destroy(module, host, edited);
    Destroy(module, host, fresh);
    ExpectNoBoxes("DestroyRunObject");
    FreeModule(module, host);
}

} // namespace Session
