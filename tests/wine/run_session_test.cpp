// A run session on the real DLL: the host creates an object, calls every action,
// condition and expression through the stdcall entries of the tables it was given,
// asks the debugger's exports and destroys the object.
#include "simhost/run_host.h"
#include "tests/fixtures/runtime/clipboard_run.h"
#include "tests/wine/harness.h"
#include "tests/wine/win32_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace WineTest;

namespace {

// Each pointer takes its type from the export's own declaration, so a call through it uses the
// declared signature and calling convention. All stay null until Find fills them.
struct RunExports {
    decltype(&::GetRunObjectDataSize) GetRunObjectDataSize = nullptr;
    decltype(&::CreateRunObject) CreateRunObject = nullptr;
    decltype(&::DestroyRunObject) DestroyRunObject = nullptr;
    decltype(&::HandleRunObject) HandleRunObject = nullptr;
    decltype(&::PauseRunObject) PauseRunObject = nullptr;
    decltype(&::ContinueRunObject) ContinueRunObject = nullptr;
    decltype(&::GetDebugTree) GetDebugTree = nullptr;
    decltype(&::GetDebugItem) GetDebugItem = nullptr;
    decltype(&::EditDebugItem) EditDebugItem = nullptr;
};

// The address is copied as bytes because a void* and a function pointer are different kinds of
// pointer. A failed ASSERT_NE leaves only this helper, so SetUp goes on to the next name and each
// missing export is reported; the fatal failure still keeps the test body from running.
template <typename Function> void Find(void* module, Function& function, const char* name) {
    void* found = GetProcAddress(module, name);
    std::memcpy(&function, &found, sizeof found);
    ASSERT_NE(found, nullptr) << name << " is exported";
}

// A text expression returns its pointer inside the 32-bit result, which works because the process
// has 32-bit pointers. A null becomes "(null)", so a comparison fails readably instead of reading
// through it.
std::wstring Text(int32_t result) {
    const auto* text = reinterpret_cast<const char16_t*>(static_cast<intptr_t>(result));
    return text ? Widen(text) : L"(null)";
}

class RunSession : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<SimHost>(HostOptions());
        module = std::make_unique<LoadedModule>(LoadedModule::Install(tree.Root() / L"ext"));
        ASSERT_NE(module->Handle(), nullptr);
        void* handle = module->Handle();
        Find(handle, api.GetRunObjectDataSize, "GetRunObjectDataSize");
        Find(handle, api.CreateRunObject, "CreateRunObject");
        Find(handle, api.DestroyRunObject, "DestroyRunObject");
        Find(handle, api.HandleRunObject, "HandleRunObject");
        Find(handle, api.PauseRunObject, "PauseRunObject");
        Find(handle, api.ContinueRunObject, "ContinueRunObject");
        Find(handle, api.GetDebugTree, "GetDebugTree");
        Find(handle, api.GetDebugItem, "GetDebugItem");
        Find(handle, api.EditDebugItem, "EditDebugItem");
        // The records are asked for after Initialize, and info must be filled before NewRunData,
        // which takes its ObjectFlags.
        ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
        ASSERT_EQ(module->api.GetRunObjectInfos(host->Record(), &info), 1);
        run = std::make_unique<SimRun>(host->Record());
        rd = run->NewRunData(info.ObjectFlags);
        // Drops what start-up recorded, so the tests count only boxes from their own calls.
        ClearRecords();
    }

    // Members are destroyed in reverse order: the run before the module, the module before the
    // host whose record it was given, the folder last.
    TempTree tree;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<LoadedModule> module;
    std::unique_ptr<SimRun> run;
    RunExports api;
    Host::RunObjectInfo info{};
    Host::RunData* rd = nullptr;
};

TEST_F(RunSession, AnObjectLivesAnsweringEveryCallAsOnWindows) {
    EXPECT_EQ(api.GetRunObjectDataSize(run->Header(), nullptr), 676u);
    ASSERT_EQ(api.CreateRunObject(rd, nullptr, nullptr), 0);
    ASSERT_NE(rd->Extension, nullptr);

    // The counts are fatal checks because the loops below call by number, here IDs 0 to 11.
    ASSERT_EQ(info.ActionCount, 12);
    for (int32_t id = 0; id < 12; ++id)
        EXPECT_EQ(run->CallAction(info, rd, id, ClipboardFixture::ActionParameters(id)), 0)
            << "action " << id;

    ASSERT_EQ(info.ConditionCount, 13);
    for (int32_t id = 0; id < 13; ++id)
        EXPECT_EQ(run->CallCondition(info, rd, id), 0) << "condition " << id;

    ASSERT_EQ(info.ExpressionCount, 42);
    for (const ClipboardFixture::ExpressionValue& expected : ClipboardFixture::kExpressions) {
        const int32_t result = run->CallExpression(info, rd, expected.id);
        if (expected.text) {
            EXPECT_EQ(Text(result), FromUtf8(expected.text)) << "expression " << expected.id;
            // Correct characters are not enough: the run must also recognise the pointer as one of
            // its own strings.
            EXPECT_TRUE(run->OwnsString(reinterpret_cast<void*>(intptr_t(result))));
            EXPECT_EQ(rd->ResultFlags, Host::kResultText) << "expression " << expected.id;
        } else {
            EXPECT_EQ(result, expected.number) << "expression " << expected.id;
            // A number must leave the flags at 0, so a text expression's flag may not linger.
            EXPECT_EQ(rd->ResultFlags, 0) << "expression " << expected.id;
        }
    }
    // A faulty call can also return 0, as expression 42 does in the next test, so the empty box
    // list is what shows that the calls above worked.
    EXPECT_TRUE(Boxes().empty());

    EXPECT_EQ(api.HandleRunObject(rd), 1);
    EXPECT_EQ(api.PauseRunObject(rd), 0);
    EXPECT_EQ(api.ContinueRunObject(rd), 0);
    const uint16_t* debugTree = api.GetDebugTree(rd);
    ASSERT_NE(debugTree, nullptr);
    // The first entry is already 0xFFFF, so the tree lists nothing and item 0 below is not in it.
    EXPECT_EQ(debugTree[0], 0xFFFF);
    // Starts with 'x' so that an empty string afterwards proves the call wrote to the buffer.
    char16_t buffer[256] = {u'x'};
    api.GetDebugItem(buffer, rd, 0); // not in the tree: refused, not a crash
    EXPECT_EQ(buffer[0], u'\0');
    api.EditDebugItem(rd, 0);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_EQ(api.DestroyRunObject(rd, 0), 0);
    EXPECT_EQ(rd->Extension, nullptr);
}

TEST_F(RunSession, FaultsReachTheUserAsBoxes) {
    ASSERT_EQ(api.CreateRunObject(rd, nullptr, nullptr), 0);
    // Only the first parameter is null, which is why the box names text parameter index 0.
    run->CallAction(info, rd, 3, {SimParam::NullText(), SimParam::Integer(0)});
    // Valid IDs run from 0 to 41, so 42 is the first without a function; it yields 0 and a box.
    EXPECT_EQ(run->CallExpression(info, rd, 42), 0) << "the ID after the last expression";
    const std::vector<Box> boxes = Boxes();
    // Fatal, because both entries are indexed next. They stand in call order: the action's box,
    // then the expression's.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, L"ActionOrCondition() error - Quillmoth");
    EXPECT_EQ(boxes[0].text,
              L"Error calling action \"Enable Paste Capture (Element ID: %0, Capture on Doc: "
              L"%1)\" (ID 3); text parameter index 0 was given a null string pointer.\nWas the "
              L"parameter type different when the action was created in the MFA?");
    EXPECT_EQ(boxes[1].title, L"Extension::UnlinkedExpression() called - Quillmoth");
    EXPECT_EQ(boxes[1].text,
              L"Running a fallback for expression ID 42. Make sure you ran LinkExpression().");
    api.DestroyRunObject(rd, 0);
}

} // namespace
