// The upgrade phase: the editor opens the project again with a newer build of the
// extension, whose Quillmoth.json renamed two properties (naming their old titles) and
// added one. The saved EDITDATA, marked as written by version 1, goes through
// UpdateEditStructure; the values the user set survive under the new titles, the new
// property gets its default, and the report box says so.
#include "extensions/quillmoth/tests/session/phases.h"
#include "tests/support/session/editdata_fixture.h"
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
// text to change is not found.
std::string NewerDefinition() {
    std::string definition = SourceFile("extensions/quillmoth/Quillmoth.json");
    const struct {
        const char* from;
        const char* to;
    } changes[] = {
        {"\"Title\": \"Operation Timeout (MS)\",",
         "\"Title\": \"Timeout (MS)\", \"OldTitle\": \"Operation Timeout (MS)\","},
        {"\"Title\": \"Debug Mode\",",
         "\"Title\": \"Debug Logging\", \"OldTitle\": \"Debug Mode\","},
        {"\"DefaultState\": true\n            }\n        ]",
         "\"DefaultState\": true\n            },\n"
         "            {\n"
         "                \"Type\": \"Edit spin\",\n"
         "                \"Title\": \"Retry Count\",\n"
         "                \"Info\": \"How often a refused read or write is tried again.\",\n"
         "                \"DefaultState\": 3,\n"
         "                \"Minimum\": 0,\n"
         "                \"Maximum\": 10\n"
         "            }\n        ]"},
    };
    for (const auto& change : changes) {
        const size_t at = definition.find(change.from);
        if (at == std::string::npos || definition.find(change.from, at + 1) != std::string::npos) {
            ADD_FAILURE() << "extensions/quillmoth/Quillmoth.json no longer holds " << change.from
                          << " exactly once";
            return std::string();
        }
        definition.replace(at, std::strlen(change.from), change.to);
    }
    return definition;
}

// The converted object: the old values under the new titles, Retry Count at 3, and the
// check boxes' bits where they were (Require User Gesture, Debug Logging, Block When
// Unfocused/Hidden). The capacity is the new size (above the old 166).
std::string ExpectedUpgrade(uint32_t objectId) {
    FixtureBlock block;
    block.objectId = objectId;
    block.titlesAndTypes = "require user gesture|10 | timeout (ms)|12 | debug logging|10 | "
                           "block when unfocused/hidden|10 | retry count|12 | ";
    block.types = "10|12|10|10|12|";
    block.checkboxBits = {0x32};
    block.entries = {{14, "", ""},
                     {10, "Require User Gesture", ""},
                     {12, "Timeout (MS)", Le32(7000)},
                     {14, "", ""},
                     {10, "Debug Logging", ""},
                     {10, "Block When Unfocused/Hidden", ""},
                     {12, "Retry Count", Le32(3)}};
    return Bytes(block);
}

} // namespace

void UpgradePhase(const fs::path& folder) {
    std::string saved = ReadFile(folder / kSavedEditData);
    ASSERT_EQ(saved.size(), 166u) << "the editor phase saved its object";
    // As a project saved with version 1 of the extension would hold it.
    ASSERT_EQ(ReadLe32(saved, 8), 2u);
    std::memcpy(&saved[8], Le32(1).data(), 4);
    const uint32_t objectId = ReadLe32(saved, 12);

    const std::string definition = NewerDefinition();
    ASSERT_FALSE(definition.empty());

    SimHost host; // the editor again
    SimEditorServices services(host);
    services.SetObjectName(u"Clipboard"); // the name the user gave the object
    Host::MainRecord* record = host.Record();
    ModuleExports module;
    StagedModule staged;
    ASSERT_TRUE(
        LoadModule(module, staged, host, {{u"Quillmoth.json", definition}, UpdateCheckOff()}));
    KestruneLoadReport report;
    ASSERT_TRUE(LoadReport(module, report));
    EXPECT_EQ(DefinitionFileRead(report), "Quillmoth.json")
        << "the definition beside the module: " << Utf8(report.definitionPath);
    Host::RunObjectInfo info{};
    ASSERT_EQ(module.GetRunObjectInfos(record, &info), 1);
    EXPECT_EQ(info.EditDataSize, 181) << "a new object of the newer definition";

    // The project opened: the host hands the old block over and keeps it when the
    // module answers null.
    void* old = host.NewEditData(uint32_t(saved.size()));
    ASSERT_NE(old, nullptr);
    std::memcpy(old, saved.data(), saved.size());
    void* converted = module.UpdateEditStructure(record, old);
    ExpectBoxes("UpdateEditStructure",
                {{"Upgraded properties - Quillmoth",
                  "Successfully copied 6 of Clipboard (Quillmoth) object properties from ext "
                  "version 1 to 2.\n\nAlso set 1 property to their default settings, namely:\n"
                  "\xE2\x80\xA2 Retry Count",
                  kInformation | kEditorModal}});
    EXPECT_EQ(Hex(std::string(static_cast<const char*>(old), saved.size())), Hex(saved))
        << "the old EDITDATA is left as it was";
    ASSERT_NE(converted, nullptr) << "the layout changed: a new EDITDATA";

    const char* locked = static_cast<const char*>(Os::GlobalLockBlock(converted));
    ASSERT_NE(locked, nullptr);
    const uint32_t size = ReadLe32(std::string(locked, 4), 0);
    const std::string upgraded(locked, size < 65536 ? size : 0);
    Os::GlobalUnlockBlock(converted);
    Os::GlobalFreeBlock(converted);
    host.FreeEditData(old);
    EXPECT_EQ(Hex(upgraded), Hex(ExpectedUpgrade(objectId)));
    EXPECT_TRUE(WriteFile(folder / kUpgradedEditData, upgraded));

    // The host puts the new block in place of the old and shows the sheet again.
    void* edPtr = host.NewEditData(uint32_t(upgraded.size()));
    ASSERT_NE(edPtr, nullptr);
    std::memcpy(edPtr, upgraded.data(), upgraded.size());
    EXPECT_EQ(module.LoadObject(record, nullptr, edPtr, 0), 0);
    EXPECT_EQ(module.GetProperties(record, edPtr, 1), 1);
    std::vector<std::string> sheet;
    for (const SimPropertyRow& row : InsertedPropertyRows(host)) {
        sheet.push_back(Utf8(row.title) + ": " + SheetValue(module, host, edPtr, row));
    }
    EXPECT_EQ(sheet, (std::vector<std::string>{
                         "General: <none>",
                         "Require User Gesture: checked",
                         "Timeout (MS): 7000",
                         "Advanced: <none>",
                         "Debug Logging: checked",
                         "Block When Unfocused/Hidden: checked",
                         "Retry Count: 3",
                     }));
    module.ReleaseProperties(record, edPtr, 1);
    module.UnloadObject(record, edPtr, 0);
    ExpectNoBoxes("the converted object's sheet");
    host.FreeEditData(edPtr);

    FreeModule(module, host);
}

} // namespace Session
