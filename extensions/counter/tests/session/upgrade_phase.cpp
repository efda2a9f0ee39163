// Counter's next build in the editor: its Counter.json renamed "Start Value" to "Initial
// Value" (naming the old title) and added "Step". The saved object, marked as written by
// an older version, goes through UpdateEditStructure: the user's values survive under the
// new title, Step gets its default, and the report box names the object and Counter.
#include "phases.h"
#include "tests/support/session/editor_reads.h"
#include "tests/support/session/session.h"
#include "tests/support/session/session_boxes.h"

#include "platform/os.h"
#include "simhost/sim_editor_services.h"
#include "simhost/sim_property_sheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Session {

namespace {

// The embedded definition with its property list changed; empty (a failure) when the
// text to change is not found exactly once.
std::string NewerDefinition() {
    std::string definition = ReadFile(fs::u8path(EXTENSION_SOURCE_DIR) / "Counter.json");
    const struct {
        const char* from;
        const char* to;
    } changes[] = {
        {"\"Title\": \"Start Value\",",
         "\"Title\": \"Initial Value\", \"OldTitle\": \"Start Value\","},
        {"\"MaxLength\": 32\n            }\n        ]",
         "\"MaxLength\": 32\n            },\n"
         "            {\n"
         "                \"Type\": \"Edit spin\",\n"
         "                \"Title\": \"Step\",\n"
         "                \"Info\": \"How much one step adds.\",\n"
         "                \"DefaultState\": 1,\n"
         "                \"Minimum\": 1,\n"
         "                \"Maximum\": 100\n"
         "            }\n        ]"},
    };
    for (const auto& change : changes) {
        const size_t at = definition.find(change.from);
        if (at == std::string::npos || definition.find(change.from, at + 1) != std::string::npos) {
            ADD_FAILURE() << "Counter.json no longer holds " << change.from
                          << " exactly once";
            return std::string();
        }
        definition.replace(at, std::strlen(change.from), change.to);
    }
    return definition;
}

// The converted object: -5 under its new title, "Never Below Zero" still clear, the label
// kept, Step at 1; written as the current version.
std::string ExpectedUpgrade(uint32_t objectId) {
    FixtureBlock block;
    block.version = 1;
    block.objectId = objectId;
    block.titlesAndTypes = "initial value|12 | never below zero|10 | label|5 | step|12 | ";
    block.types = "12|10|5|12|";
    block.checkboxBits = {0x00};
    block.entries = {{14, "", ""},
                     {12, "Initial Value", Le32(uint32_t(-5))},
                     {10, "Never Below Zero", ""},
                     {5, "Label", "Points"},
                     {12, "Step", Le32(1)}};
    return Bytes(block);
}

} // namespace

void UpgradePhase(const fs::path& folder) {
    std::string saved = ReadFile(folder / kSavedEditData);
    ASSERT_EQ(saved.size(), 111u) << "the editor phase saved its object";
    // Counter's first build is version 1: a project of the build before it holds 0.
    ASSERT_EQ(ReadLe32(saved, 8), 1u);
    std::memcpy(&saved[8], Le32(0).data(), 4);
    const uint32_t objectId = ReadLe32(saved, 12);

    const std::string definition = NewerDefinition();
    ASSERT_FALSE(definition.empty());

    SimHost host;
    SimEditorServices services(host);
    services.SetObjectName(u"Score");
    Host::MainRecord* record = host.Record();
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(
        LoadModule(module, staged, host, {{u"Counter.json", definition}, UpdateCheckOff()}));
    KestruneLoadReport report;
    ASSERT_TRUE(LoadReport(module, report));
    EXPECT_EQ(DefinitionFileRead(report), "Counter.json")
        << "the definition beside the module: " << Utf8(report.definitionPath);
    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(record, &info), 1);
    EXPECT_EQ(info.EditDataSize, 127) << "a new object of the newer definition";

    void* old = host.NewEditData(uint32_t(saved.size()));
    ASSERT_NE(old, nullptr);
    std::memcpy(old, saved.data(), saved.size());
    void* converted = module.UpdateEditStructure(record, old);
    ExpectBoxes("UpdateEditStructure",
                {{"Upgraded properties - Counter",
                  "Successfully copied 4 of Score (Counter) object properties from ext version 0 "
                  "to 1.\n\nAlso set 1 property to their default settings, namely:\n"
                  "\xE2\x80\xA2 Step",
                  kInformation | kEditorModal}});
    EXPECT_EQ(Hex(std::string(static_cast<const char*>(old), saved.size())), Hex(saved))
        << "the old EDITDATA is left as it was";
    ASSERT_NE(converted, nullptr);

    const char* locked = static_cast<const char*>(Os::GlobalLockBlock(converted));
    ASSERT_NE(locked, nullptr);
    const uint32_t size = ReadLe32(std::string(locked, 4), 0);
    const std::string upgraded(locked, size < 65536 ? size : 0);
    Os::GlobalUnlockBlock(converted);
    Os::GlobalFreeBlock(converted);
    host.FreeEditData(old);
    EXPECT_EQ(Hex(upgraded), Hex(ExpectedUpgrade(objectId)));
    EXPECT_TRUE(WriteFile(folder / kUpgradedEditData, upgraded));

    void* edPtr = host.NewEditData(uint32_t(upgraded.size()));
    ASSERT_NE(edPtr, nullptr);
    std::memcpy(edPtr, upgraded.data(), upgraded.size());
    EXPECT_EQ(module.LoadObject(record, nullptr, edPtr, 0), 0);
    EXPECT_EQ(module.GetProperties(record, edPtr, 1), 1);
    std::vector<std::string> sheet;
    for (const SimPropertyRow& row : InsertedPropertyRows(host))
        sheet.push_back(Utf8(row.title) + ": " + SheetValue(module, host, edPtr, row));
    EXPECT_EQ(sheet, (std::vector<std::string>{
                         "Counter: <none>",
                         "Initial Value: -5",
                         "Never Below Zero: unchecked",
                         "Label: \"Points\"",
                         "Step: 1",
                     }));
    module.ReleaseProperties(record, edPtr, 1);
    module.UnloadObject(record, edPtr, 0);
    ExpectNoBoxes("the converted object's sheet");
    host.FreeEditData(edPtr);

    FreeModule(module, host);
}

} // namespace Session
