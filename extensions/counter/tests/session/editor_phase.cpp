// Counter in the editor: the module loaded on its embedded definition, what the event
// editor reads, an object dropped into a frame, its three properties changed through the
// sheet, its EDITDATA saved for the later phases.
#include "phases.h"
#include "tests/support/session/editor_reads.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_boxes.h"

#include "simhost/sim_property_sheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Session {

void EditorPhase(const fs::path& folder) {
    SimHost host;
    Host::MainRecord* record = host.Record();
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(LoadModule(module, staged, host, {UpdateCheckOff()}));

    KestruneLoadReport report;
    ASSERT_TRUE(LoadReport(module, report));
    EXPECT_EQ(report.runMode, 2u) << "the editor";
    EXPECT_EQ(Utf8(report.definitionPath), "") << "the embedded definition";

    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(record, &info), 1);
    // The four characters of the identifier, the first in the low byte.
    const char identifier[] = "CNTR";
    EXPECT_EQ(info.Identifier,
              uint32_t(uint8_t(identifier[0])) | uint32_t(uint8_t(identifier[1])) << 8 |
                  uint32_t(uint8_t(identifier[2])) << 16 | uint32_t(uint8_t(identifier[3])) << 24)
        << identifier;
    EXPECT_EQ(info.Version, 1u);
    EXPECT_EQ(info.ActionCount, 3);
    EXPECT_EQ(info.ConditionCount, 1);
    EXPECT_EQ(info.ExpressionCount, 3);
    EXPECT_EQ(info.EditDataSize, 110);

    const std::vector<MenuCommand> actions =
        ReadMenu(module.GetActionMenu, module.GetActionCodeFromMenu, record);
    const std::vector<MenuCommand> conditions =
        ReadMenu(module.GetConditionMenu, module.GetConditionCodeFromMenu, record);
    const std::vector<MenuCommand> expressions =
        ReadMenu(module.GetExpressionMenu, module.GetExpressionCodeFromMenu, record);
    EXPECT_EQ(Ids(actions), Range(3));
    EXPECT_EQ(Ids(conditions), Range(1));
    EXPECT_EQ(Ids(expressions), Range(3));
    EXPECT_EQ(IdOf(actions, "Value/Add To Value"), 0);
    EXPECT_EQ(IdOf(actions, "Set Label"), 2);
    EXPECT_EQ(IdOf(conditions, "Value Greater Than"), 0);
    EXPECT_EQ(IdOf(expressions, "Labelled Value"), 2);

    // Each entry's record: its parameter codes (22 integer, 45 text, 1 an expression's
    // number), a condition asked every loop (0x220), the return types 0, 2 and 1.
    const struct {
        void* info;
        Record expected;
    } records[] = {
        {module.GetActionInfos(record, 0), {0, 0, {22}}},
        {module.GetActionInfos(record, 1), {1, 0, {22}}},
        {module.GetActionInfos(record, 2), {2, 0, {45}}},
        {module.GetConditionInfos(record, 0), {0, 0x220, {22}}},
        {module.GetExpressionInfos(record, 0), {0, 0, {}}},
        {module.GetExpressionInfos(record, 1), {1, 2, {1}}},
        {module.GetExpressionInfos(record, 2), {2, 1, {}}},
    };
    for (const auto& entry : records) {
        const Record r = ReadRecord(entry.info);
        EXPECT_EQ(r.id, entry.expected.id);
        EXPECT_EQ(r.flags, entry.expected.flags) << "entry " << r.id;
        EXPECT_EQ(r.codes, entry.expected.codes) << "entry " << r.id;
    }
    EXPECT_EQ(Text(module.GetActionString, record, 0), "Add %0 to the value");
    EXPECT_EQ(ParamText(module.GetActionTitle, record, 2, 0), "New label");
    EXPECT_EQ(Text(module.GetConditionString, record, 0), "%o : Value greater than %0");
    EXPECT_EQ(ParamText(module.GetConditionTitle, record, 0, 0), "Compare with");
    EXPECT_EQ(Text(module.GetExpressionTitle, record, 1), "ScaledValue(");
    EXPECT_EQ(ParamText(module.GetExpressionParam, record, 1, 0), "Factor");

    char16_t name[260] = {}, author[260] = {}, copyright[260] = {}, comment[260] = {},
             url[260] = {};
    module.GetObjInfos(record, nullptr, name, author, copyright, comment, url);
    EXPECT_EQ(Utf8(name), "Counter");
    EXPECT_EQ(Utf8(author), "Kestrune developers");
    EXPECT_EQ(Utf8(module.GetHelpFileName()), "Help/Counter/README.md");
    ExpectNoBoxes("the menus, records and texts");

    // A new object: the definition's defaults.
    void* edPtr = host.NewEditData(info.EditDataSize);
    ASSERT_NE(edPtr, nullptr);
    std::memcpy(static_cast<uint8_t*>(edPtr) + 12, Le32(kObjectId).data(), 4);
    ASSERT_EQ(module.CreateObject(record, nullptr, edPtr), 0);
    ExpectNoBoxes("CreateObject");
    EXPECT_EQ(Hex(HostBytes(host, edPtr)), Hex(SavedEditData(10, true, "Count", kObjectId)));

    host.ClearCalls();
    EXPECT_EQ(module.GetProperties(record, edPtr, 1), 1);
    const std::vector<SimPropertyRow> rows = InsertedPropertyRows(host);
    std::vector<std::string> sheet;
    for (const SimPropertyRow& row : rows)
        sheet.push_back(SimPropertyTypeName(row.TypeCode()) + " " + Utf8(row.title) + ": " +
                        SheetValue(module, host, edPtr, row));
    EXPECT_EQ(sheet, (std::vector<std::string>{
                         "Group Counter: <none>",
                         "Edit spin Start Value: 10",
                         "Checkbox Never Below Zero: checked",
                         "Editbox String Label: \"Count\"",
                     }));

    // The user starts the count at -5, lets it go below zero and labels it "Points": the
    // longer text makes the module ask the host for a larger block.
    const SimPropertyRow* start = Row(rows, u"Start Value");
    const SimPropertyRow* never = Row(rows, u"Never Below Zero");
    const SimPropertyRow* label = Row(rows, u"Label");
    ASSERT_TRUE(start && never && label);
    SimHostValue typedStart, typedLabel;
    std::string error;
    ASSERT_TRUE(PropValueFromText(*start, "-5", &typedStart, &error)) << error;
    ASSERT_TRUE(PropValueFromText(*label, "Points", &typedLabel, &error)) << error;
    host.ClearCalls();
    module.SetPropValue(record, edPtr, start->propId, typedStart.Object());
    module.SetPropCheck(record, edPtr, never->propId, 0);
    EXPECT_EQ(host.CallCount(Host::kCallReallocEditData), 0) << "4 bytes rewritten in place";
    module.SetPropValue(record, edPtr, label->propId, typedLabel.Object());
    EXPECT_EQ(host.CallCount(Host::kCallReallocEditData), 1);
    edPtr = host.CurrentEditData(edPtr);
    ASSERT_NE(edPtr, nullptr);
    EXPECT_EQ(SheetValue(module, host, edPtr, *start), "-5");
    EXPECT_EQ(SheetValue(module, host, edPtr, *never), "unchecked");
    EXPECT_EQ(SheetValue(module, host, edPtr, *label), "\"Points\"");
    module.ReleaseProperties(record, edPtr, 1);
    ExpectNoBoxes("editing the sheet");

    // The host's header is the host's: its reallocation kept the capacity of 110.
    const std::string saved = HostBytes(host, edPtr);
    EXPECT_EQ(Hex(saved), Hex(SavedEditData(-5, false, "Points", kObjectId, 110)));
    EXPECT_TRUE(WriteFile(folder / kSavedEditData, saved));
    host.FreeEditData(edPtr);

    FreeModule(module, host);
}

} // namespace Session
