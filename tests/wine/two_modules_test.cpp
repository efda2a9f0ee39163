// Two extensions in one host process, as the editor loads every extension of its folder:
// Quillmoth.mfx and Counter.mfx side by side, both initialised on one host, an object of
// each created, edited and run, each freed in turn. Each answers with its own records,
// menus, names and EDITDATA, and its boxes carry its own name; neither disturbs the other.
#include "framework/properties/editdata_format.h"
#include "tests/support/session/editor_reads.h"
#include "tests/support/session/session.h"
#include "tests/wine/harness.h"

#include "simhost/module_exports.h"
#include "simhost/run_host.h"
#include "simhost/sim_host.h"
#include "simhost/sim_property_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace WineTest;

namespace {

// What tells the two apart: the host's records, the editor's texts, an object's
// EDITDATA, and one run-time box (an action given a null text).
struct Expected {
    const wchar_t* file;
    uint32_t identifier; // four characters, little-endian
    uint16_t version, actions, conditions, expressions, editDataSize;
    const char* name;
    const char* firstActionMenuPath; // the first command of the action menu
    const char* sheetRow;            // a value row of a new object's sheet, with its value
    int32_t textAction;              // an action whose parameter 0 is a text
    const char* nullTextBox;         // the box that action shows for a null text
};

// clang-format off
const Expected kQuillmoth = {
    L"Quillmoth.mfx", 0x48544D51u, 2, 12, 13, 42, 166, "Quillmoth",
    "Clipboard Operations/Write Text", "Operation Timeout (MS): 5000", 0,
    "Error calling action \"Write Text %0\" (ID 0); text parameter index 0 was given a null "
    "string pointer.\nWas the parameter type different when the action was created in the MFA?"};
const Expected kCounter = {
    L"Counter.mfx", 0x52544E43u, 1, 3, 1, 3, 110, "Counter", "Value/Add To Value",
    "Start Value: 10", 2,
    "Error calling action \"Set the label to %0\" (ID 2); text parameter index 0 was given a "
    "null string pointer.\nWas the parameter type different when the action was created in "
    "the MFA?"};
// clang-format on

class TwoModules : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both in one Extensions\Unicode folder, with the update check off for both.
        const fs::path folder = tree.Folder(L"Extensions/Unicode");
        for (const wchar_t* name : {L"Quillmoth.mfx", L"Counter.mfx", L"mmfs2.dll"})
            fs::copy_file(BuildFolder() / name, folder / name);
        TurnOffUpdateCheck(folder);
        for (int i = 0; i < 2; ++i) {
            ModuleExports& module = modules[i];
            ASSERT_TRUE(module.Load((folder / expected[i]->file).u16string()));
            EXPECT_TRUE(module.missing.empty()) << Utf8(std::wstring(expected[i]->file));
            EXPECT_EQ(HookSystemImports(module.module), 3);
        }
        ASSERT_NE(modules[0].module, modules[1].module);
    }
    void TearDown() override {
        for (ModuleExports& module : modules)
            module.Unload();
    }

    // Records, menus and names as the editor reads them.
    void ExpectOwnAnswers(int i) {
        ModuleExports& module = modules[i];
        const Expected& e = *expected[i];
        SCOPED_TRACE(e.name);
        Host::RunObjectInfo info{};
        ASSERT_EQ(module.GetRunObjectInfos(host.Record(), &info), 1);
        EXPECT_EQ(info.Identifier, e.identifier);
        EXPECT_EQ(info.Version, e.version);
        EXPECT_EQ(info.ActionCount, e.actions);
        EXPECT_EQ(info.ConditionCount, e.conditions);
        EXPECT_EQ(info.ExpressionCount, e.expressions);
        EXPECT_EQ(info.EditDataSize, e.editDataSize);
        const std::vector<Session::MenuCommand> menu =
            Session::ReadMenu(module.GetActionMenu, module.GetActionCodeFromMenu, host.Record());
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu.front().path, e.firstActionMenuPath);
        EXPECT_EQ(Session::Ids(menu).size(), size_t(e.actions) - (i == 0 ? 1 : 0))
            << "Quillmoth offers action 10 in no menu";
        char16_t name[260] = {}, author[260] = {}, copyright[260] = {}, comment[260] = {},
                 url[260] = {};
        module.GetObjInfos(host.Record(), nullptr, name, author, copyright, comment, url);
        EXPECT_EQ(Session::Utf8(name), e.name);
        const Session::Record action = Session::ReadRecord(module.GetActionInfos(host.Record(), 0));
        EXPECT_EQ(action.id, 0);
        EXPECT_EQ(action.codes, (std::vector<uint16_t>{uint16_t(i == 0 ? 45 : 22)}));
    }

    TempTree tree;
    SimHost host; // the editor
    ModuleExports modules[2];
    const Expected* expected[2] = {&kQuillmoth, &kCounter};
};

TEST_F(TwoModules, EachAnswersForItselfAndNeitherDisturbsTheOther) {
    for (ModuleExports& module : modules)
        ASSERT_EQ(module.Initialize(host.Record(), host.QuietFlag()), 0);
    EXPECT_TRUE(Boxes().empty());
    for (int i = 0; i < 2; ++i)
        ExpectOwnAnswers(i);

    // An object of each, created and shown in the sheet in turn.
    void* edPtr[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i]->name);
        edPtr[i] = host.NewEditData(expected[i]->editDataSize);
        ASSERT_NE(edPtr[i], nullptr);
        ASSERT_EQ(modules[i].CreateObject(host.Record(), nullptr, edPtr[i]), 0);
        const uint8_t* header = static_cast<const uint8_t*>(edPtr[i]);
        EXPECT_EQ(Kestrune::LoadU32(header + Kestrune::kExtSizeBytesAt),
                  expected[i]->editDataSize);
        EXPECT_EQ(Kestrune::LoadU32(header + Kestrune::kExtVersionAt), expected[i]->version);
        host.ClearCalls();
        ASSERT_EQ(modules[i].GetProperties(host.Record(), edPtr[i], 1), 1);
        std::vector<std::string> rows;
        for (const SimPropertyRow& row : InsertedPropertyRows(host))
            rows.push_back(Session::Utf8(row.title) + ": " +
                           Session::SheetValue(modules[i], host, edPtr[i], row));
        EXPECT_NE(std::find(rows.begin(), rows.end(), expected[i]->sheetRow), rows.end());
        modules[i].ReleaseProperties(host.Record(), edPtr[i], 1);
    }
    EXPECT_TRUE(Boxes().empty());

    // One frame with both objects; a null text to each one's text action shows that
    // module's box, titled with its own name.
    {
        SimRun run(host.Record());
        Host::RunData* rd[2] = {};
        Host::RunObjectInfo info[2] = {};
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(modules[i].GetRunObjectInfos(host.Record(), &info[i]), 1);
            rd[i] = run.NewRunData(info[i].ObjectFlags);
            ASSERT_EQ(modules[i].CreateRunObject(rd[i], edPtr[i], nullptr), 0);
        }
        EXPECT_EQ(run.CallExpression(info[1], rd[1], 0), 10) << "Counter's start value";
        EXPECT_EQ(Session::Utf8(reinterpret_cast<const char16_t*>(
                      intptr_t(run.CallExpression(info[0], rd[0], 6)))),
                  "unsupported")
            << "Quillmoth's PermissionReadState$(";
        ClearRecords();
        for (int i : {1, 0})
            run.CallAction(info[i], rd[i], expected[i]->textAction, {SimParam::NullText()});
        const std::vector<Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].title, L"ActionOrCondition() error - Counter");
        EXPECT_EQ(Utf8(boxes[0].text), kCounter.nullTextBox);
        EXPECT_EQ(boxes[1].title, L"ActionOrCondition() error - Quillmoth");
        EXPECT_EQ(Utf8(boxes[1].text), kQuillmoth.nullTextBox);
        ClearRecords();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(modules[i].DestroyRunObject(rd[i], 0), 0);
    }
    for (void* block : edPtr)
        host.FreeEditData(block);

    // Counter freed and unloaded first: Quillmoth goes on as before, then goes too.
    EXPECT_EQ(modules[1].Free(host.Record()), 0);
    modules[1].Unload();
    ExpectOwnAnswers(0);
    EXPECT_EQ(modules[0].Free(host.Record()), 0);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
