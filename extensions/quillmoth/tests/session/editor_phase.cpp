// The editor phase: the module loaded as the frame editor loads it, on its embedded
// definition; what the event editor reads; a Quillmoth object dropped into a frame, its
// property sheet shown and two properties changed; the object's EDITDATA saved as the
// project file would keep it; the module freed.
#include "extensions/quillmoth/tests/session/phases.h"
#include "tests/support/session/editdata_fixture.h"
#include "tests/support/session/editor_reads.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_boxes.h"

#include "host/property_values.h"
#include "simhost/sim_property_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace Session {

namespace {

// The object's EDITDATA as this definition lays it out, with the two values the session
// sets: "Operation Timeout (MS)" and the check boxes' bits.
std::string ExpectedEditData(uint32_t timeout, uint8_t checkboxBits, uint32_t objectId) {
    FixtureBlock block;
    block.objectId = objectId;
    block.titlesAndTypes = "require user gesture|10 | operation timeout (ms)|12 | debug mode|10 | "
                           "block when unfocused/hidden|10 | ";
    block.types = "10|12|10|10|";
    block.checkboxBits = {checkboxBits};
    block.entries = {{14, "", ""},
                     {10, "Require User Gesture", ""},
                     {12, "Operation Timeout (MS)", Le32(timeout)},
                     {14, "", ""},
                     {10, "Debug Mode", ""},
                     {10, "Block When Unfocused/Hidden", ""}};
    return Bytes(block);
}

constexpr uint32_t kObjectId = 0x2A; // the host's number for the object, kept by the module

} // namespace

void EditorPhase(const fs::path& folder) {
    SimHost host; // the editor, an application open
    Host::MainRecord* record = host.Record();
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(LoadModule(module, staged, host, {UpdateCheckOff()}));

    // What the module found: the editor, and the definition in its own resources.
    KestruneLoadReport report;
    ASSERT_TRUE(LoadReport(module, report));
    EXPECT_EQ(report.runMode, 2u) << "the editor";
    EXPECT_EQ(Utf8(report.definitionPath), "") << "the embedded definition";
    EXPECT_EQ(module.GetInfos(8), 1u) << "a Unicode build";

    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(record, &info), 1);
    EXPECT_EQ(info.Identifier, 0x48544D51u) << "\"QMTH\"";
    EXPECT_EQ(info.ActionCount, 12);
    EXPECT_EQ(info.ConditionCount, 13);
    EXPECT_EQ(info.ExpressionCount, 42);
    EXPECT_EQ(info.EditDataSize, 166);

    // The event editor's menus: every command leads back to its A/C/E; action 10 and
    // expression 2 are offered in none.
    const std::vector<MenuCommand> actions =
        ReadMenu(module.GetActionMenu, module.GetActionCodeFromMenu, record);
    const std::vector<MenuCommand> conditions =
        ReadMenu(module.GetConditionMenu, module.GetConditionCodeFromMenu, record);
    const std::vector<MenuCommand> expressions =
        ReadMenu(module.GetExpressionMenu, module.GetExpressionCodeFromMenu, record);
    EXPECT_EQ(Ids(actions), Range(12, {10}));
    EXPECT_EQ(Ids(conditions), Range(13));
    EXPECT_EQ(Ids(expressions), Range(42, {2}));
    EXPECT_EQ(IdOf(actions, "Clipboard Operations/Write Text"), 0);
    EXPECT_EQ(IdOf(actions, "Utilities/Set Operation Timeout"), 11);
    EXPECT_EQ(IdOf(conditions, "Checks/Is Visible?"), 12);
    EXPECT_EQ(IdOf(expressions, "Permission States/Read Permission State"), 6);
    EXPECT_EQ(IdOf(expressions, "Clipboard Data/[TAG] Pending Operation/[TAG] Operations/"
                                "[TAG] Operation Codes/Read"),
              37);
    ExpectNoBoxes("the menus");

    // Records and texts of every entry.
    const std::map<int16_t, std::vector<uint16_t>> actionCodes = {
        {0, {45}}, {3, {45, 22}}, {6, {45}}, {11, {2}}};
    for (int16_t id = 0; id < 12; ++id) {
        const Record r = ReadRecord(module.GetActionInfos(record, id));
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(r.flags, 0);
        const auto codes = actionCodes.find(id);
        EXPECT_EQ(r.codes, codes == actionCodes.end() ? std::vector<uint16_t>{} : codes->second)
            << "action " << id;
        EXPECT_NE(Text(module.GetActionString, record, id), "") << "action " << id;
    }
    EXPECT_EQ(Text(module.GetActionString, record, 3),
              "Enable Paste Capture (Element ID: %0, Capture on Doc: %1)");
    EXPECT_EQ(ParamText(module.GetActionTitle, record, 3, 1), "Capture on Document (0/1)");
    EXPECT_EQ(ParamText(module.GetActionTitle, record, 11, 0), "Operation Timeout");
    for (int16_t id = 0; id < 13; ++id) {
        const Record r = ReadRecord(module.GetConditionInfos(record, id));
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(r.flags, id < 9 ? 0 : 0x220) << "conditions 9 to 12 are asked every loop";
        EXPECT_TRUE(r.codes.empty());
        EXPECT_EQ(Text(module.GetConditionString, record, id).rfind("%o : ", 0), 0u);
    }
    for (int16_t id = 0; id < 42; ++id) {
        const Record r = ReadRecord(module.GetExpressionInfos(record, id));
        const std::string title = Text(module.GetExpressionTitle, record, id);
        EXPECT_EQ(r.id, id);
        const bool text = title.size() > 2 && title.compare(title.size() - 2, 2, "$(") == 0;
        EXPECT_EQ(r.flags, text ? 1 : 0) << title << ": text results are of type 1";
        EXPECT_TRUE(r.codes.empty());
        EXPECT_EQ(Text(module.GetExpressionString, record, id), title);
    }
    EXPECT_EQ(Text(module.GetExpressionTitle, record, 6), "PermissionReadState$(");

    char16_t name[260] = {}, author[260] = {}, copyright[260] = {}, comment[260] = {},
             url[260] = {};
    module.GetObjInfos(record, nullptr, name, author, copyright, comment, url);
    EXPECT_EQ(Utf8(name), "Quillmoth");
    EXPECT_EQ(Utf8(author), "Quillmoth developers");
    EXPECT_EQ(Utf8(url), "https://quillmoth.example.org/");
    EXPECT_EQ(Utf8(module.GetHelpFileName()), "Help/Quillmoth/README.md");
    ExpectNoBoxes("the records and texts");

    // The object dropped into a frame: the host allocates the size the module reported,
    // with its own object number in the header.
    void* edPtr = host.NewEditData(info.EditDataSize);
    ASSERT_NE(edPtr, nullptr);
    std::memcpy(static_cast<uint8_t*>(edPtr) + 12, Le32(kObjectId).data(), 4);
    ASSERT_EQ(module.CreateObject(record, nullptr, edPtr), 0);
    ExpectNoBoxes("CreateObject");
    EXPECT_EQ(Hex(HostBytes(host, edPtr)), Hex(ExpectedEditData(5000, 0x22, kObjectId)))
        << "the defaults: 5000, Require User Gesture and Block When Unfocused/Hidden checked";

    // The property sheet as the frame editor builds it.
    host.ClearCalls();
    EXPECT_EQ(module.GetProperties(record, edPtr, 1), 1);
    EXPECT_EQ(host.CallCount(Host::kCallInsertProperties), 1);
    const std::vector<SimPropertyRow> rows = InsertedPropertyRows(host);
    std::vector<std::string> sheet;
    for (const SimPropertyRow& row : rows) {
        EXPECT_EQ(module.IsPropEnabled(record, edPtr, row.propId), 1);
        sheet.push_back(SimPropertyTypeName(row.TypeCode()) + " " + Utf8(row.title) + ": " +
                        SheetValue(module, host, edPtr, row));
    }
    EXPECT_EQ(sheet, (std::vector<std::string>{
                         "Group General: <none>",
                         "Checkbox Require User Gesture: checked",
                         "Edit spin Operation Timeout (MS): 5000",
                         "Group Advanced: <none>",
                         "Checkbox Debug Mode: unchecked",
                         "Checkbox Block When Unfocused/Hidden: checked",
                     }));
    ExpectNoBoxes("showing the sheet");

    // The user types 7000 and checks Debug Mode.
    const SimPropertyRow* timeout = Row(rows, u"Operation Timeout (MS)");
    const SimPropertyRow* debug = Row(rows, u"Debug Mode");
    ASSERT_NE(timeout, nullptr);
    ASSERT_NE(debug, nullptr);
    SimHostValue typed;
    std::string error;
    ASSERT_TRUE(PropValueFromText(*timeout, "7000", &typed, &error)) << error;
    host.ClearCalls();
    module.SetPropValue(record, edPtr, timeout->propId, typed.Object());
    module.SetPropCheck(record, edPtr, debug->propId, 1);
    ExpectNoBoxes("editing the sheet");
    EXPECT_EQ(host.CallCount(Host::kCallReallocEditData), 0) << "4 bytes rewritten in place";
    EXPECT_EQ(host.CurrentEditData(edPtr), edPtr);
    EXPECT_EQ(SheetValue(module, host, edPtr, *timeout), "7000");
    EXPECT_EQ(SheetValue(module, host, edPtr, *debug), "checked");
    module.ReleaseProperties(record, edPtr, 1);
    ExpectNoBoxes("the sheet closed");

    // Saved with the project, byte for byte what the format gives.
    const std::string saved = HostBytes(host, edPtr);
    EXPECT_EQ(Hex(saved), Hex(ExpectedEditData(7000, 0x32, kObjectId)))
        << "7000 (58 1b 00 00) and Debug Mode's bit 4 set";
    EXPECT_TRUE(WriteFile(folder / kSavedEditData, saved));
    host.FreeEditData(edPtr);

    FreeModule(module, host);
}

} // namespace Session
