// The simulated host: main record per mode, the recorded services, EDITDATA
// reallocation, and the export table filled by name from the linked module.
#include "simhost/linked_platform.h"
#include "simhost/module_exports.h"
#include "simhost/sim_host.h"
#include "simhost/sim_property_sheet.h"

#include "framework/properties/editdata_format.h"
#include "framework/properties/property_types.h"

#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the simulated host from the module's side: a test fills SimHostOptions, builds a SimHost
// from them, calls through the function pointers of its main record and then reads what the host
// noted. Options are set before the host is built, because the record is expected to reflect them
// from the start. Tests that touch the simulated registry or load the linked module call
// Sim::Reset first, so they begin from a known state. The last test needs no host and compares two
// lists of type names.
TEST(SimHostRecord, FieldsFollowTheMode) {
    const struct {
        SimHostMode mode;
        bool windows;
        int32_t quiet;
    } cases[] = {
        {SimHostMode::Editor, true, 0},
        {SimHostMode::BuiltApp, false, 0},
        {SimHostMode::Quiet, false, 1},
        {SimHostMode::RunEngine, false, 0},
    };
    // Only Editor has the windows and the editor surface, and only Quiet raises the flag; the
    // filter service and the version function are there in all four modes.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SimHostOptions options;
        options.mode = c.mode;
        SimHost host(options);
        Host::MainRecord* record = host.Record();
        EXPECT_EQ(c.windows, record->MainWindow != nullptr);
        EXPECT_EQ(c.windows, record->EditorWindow != nullptr);
        EXPECT_EQ(c.windows, record->Application != nullptr);
        EXPECT_EQ(c.windows, host.EditorSurface() != nullptr);
        EXPECT_EQ(c.quiet, host.QuietFlag());
        EXPECT_NE(nullptr, record->ImageFilterService);
        ASSERT_NE(nullptr, record->GetVersion);
        // 295 is 0x127, so the word expected from default options is 0x02050127.
        EXPECT_EQ(0x02050000u | 295, record->GetVersion());
    }
}

TEST(SimHostRecord, OptionsRemoveServices) {
    SimHostOptions options;
    options.versionFunction = false;
    options.imageFilterService = false;
    options.versionWord = 0x02054000 | 300;
    SimHost host(options);
    EXPECT_EQ(nullptr, host.Record()->GetVersion);
    EXPECT_EQ(nullptr, host.Record()->ImageFilterService);
}

TEST(SimHostServices, CallFunctionAnswersAndRecordsEveryCall) {
    SimHostOptions options;
    options.answer112 = 0;
    SimHost host(options);
    Host::MainRecord* record = host.Record();
    int marker = 0;
    EXPECT_EQ(1, record->CallFunction(nullptr, Host::kCallIsUnicode, 0, 0, 0));
    EXPECT_EQ(0, record->CallFunction(nullptr, Host::kCallRunQuery112, 0, 0, 0));
    EXPECT_EQ(0, record->CallFunction(&marker, Host::kCallRefreshObject, 0, 0, 0));
    EXPECT_EQ(0, record->CallFunction(&marker, Host::kCallInsertProperties,
                                      reinterpret_cast<intptr_t>(&marker), 1, 1));
    EXPECT_EQ(&marker, host.InsertedProperties());
    record->GetVersion();
    // GetVersion was called too but has a counter of its own, so the list holds just the four
    // CallFunction calls, with the refresh at index 2 and the insertion at index 3.
    ASSERT_EQ(4u, host.Calls().size());
    EXPECT_EQ(Host::kCallRefreshObject, host.Calls()[2].function);
    EXPECT_EQ(&marker, host.Calls()[2].edPtr);
    EXPECT_EQ(1, host.Calls()[3].b);
    EXPECT_EQ(1, host.CallCount(Host::kCallIsUnicode));
    EXPECT_EQ(1, host.VersionCalls());
    host.ClearCalls();
    EXPECT_TRUE(host.Calls().empty());

    SimHostOptions ansi;
    ansi.unicode = false;
    SimHost other(ansi);
    // The first host is still alive here; Current gives the one built last.
    EXPECT_EQ(&other, SimHost::Current());
    EXPECT_EQ(0, other.Record()->CallFunction(nullptr, Host::kCallIsUnicode, 0, 0, 0));
}

TEST(SimHostServices, ReallocMovesEditDataAndTellsTheNewSize) {
    SimHost host;
    auto* block = static_cast<uint8_t*>(host.NewEditData(24));
    ASSERT_NE(nullptr, block);
    // The header takes the first 20 bytes, so a block of 24 has room for exactly these four bytes
    // of data after it.
    std::memcpy(block + 20, "abcd", 4);
    Host::MainRecord* record = host.Record();
    const intptr_t grown = record->CallFunction(block, Host::kCallReallocEditData,
                                                reinterpret_cast<intptr_t>(block), 30, 0);
    ASSERT_NE(0, grown);
    auto* moved = reinterpret_cast<uint8_t*>(grown);
    Kestrune::eHeader header;
    // Copying the old bytes would leave 24 in the header, so this shows that the reallocation also
    // writes the new size there.
    ASSERT_TRUE(Kestrune::ReadEHeader(Kestrune::EditDataView{moved, 30}, &header));
    EXPECT_EQ(30u, header.extSizeBytes);
    EXPECT_EQ(0, std::memcmp(moved + 20, "abcd", 4));
    // Bytes 24 to 29 are new, and the last of them must read as zero.
    EXPECT_EQ(0, moved[29]);
    EXPECT_EQ(30u, host.EditDataSize(moved));
    // The old pointer serves only as a key for the lookup here; its memory must not be read any
    // more.
    EXPECT_EQ(0u, host.EditDataSize(block)) << "the old block is gone, as after realloc";

    // Blocks the host did not hand out, and sizes below the header, are refused.
    uint8_t foreign[64] = {};
    EXPECT_EQ(0, record->CallFunction(foreign, Host::kCallReallocEditData,
                                      reinterpret_cast<intptr_t>(foreign), 64, 0));
    // 19 is one byte short of the header.
    EXPECT_EQ(0, record->CallFunction(moved, Host::kCallReallocEditData, grown, 19, 0));
    EXPECT_EQ(nullptr, host.NewEditData(19));

    SimHostOptions failing;
    failing.failEditDataRealloc = true;
    SimHost refusing(failing);
    void* kept = refusing.NewEditData(40);
    EXPECT_EQ(0, refusing.Record()->CallFunction(kept, Host::kCallReallocEditData,
                                                 reinterpret_cast<intptr_t>(kept), 80, 0));
    // As with realloc, a refusal leaves the old block valid at its old size, so the caller must
    // keep using the old pointer.
    EXPECT_EQ(40u, refusing.EditDataSize(kept));
}

TEST(SimHostServices, PrepareOsSetsTheEditorLanguageUnderTheEditionsKey) {
    ASSERT_TRUE(SimHostLinkedModule);
    Sim::Reset();
    SimHostOptions options;
    options.languageId = 1036;
    options.versionWord = 0x02054000 | 295; // Developer edition
    SimHost host(options);
    // PrepareOs returns an error text, empty on success. The registry key is chosen by the version
    // word: with 0x4000 set, the language goes under the Developer key, as decimal text.
    EXPECT_EQ("", host.PrepareOs());
    char16_t buffer[16] = {};
    EXPECT_EQ(0u, Os::ReadRegistryText(u"Software\\Clickteam\\Fusion Developer 2.5\\General",
                                       u"language", buffer, 16));
    EXPECT_EQ(std::u16string(u"1036"), buffer);
}

TEST(ModuleExportTable, FillsEveryExportOfTheLinkedModuleByName) {
    ASSERT_TRUE(SimHostLinkedModule);
    Sim::Reset();
    ModuleExports exports;
    ASSERT_TRUE(exports.Load(ModuleExports::DefaultPath()));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(exports.missing.empty()) << exports.missing.front();
    // Equal addresses show that the lookup by name found the very function linked into this
    // program.
    EXPECT_EQ(reinterpret_cast<void*>(&::GetInfos), reinterpret_cast<void*>(exports.GetInfos));
    EXPECT_NE(nullptr, exports.Kestrune_Invalid_Parameter);
    EXPECT_EQ(0x300u, exports.GetInfos(0));
    exports.Unload();
    // Unload must clear the pointers, so that a later call cannot go through a stale one.
    EXPECT_EQ(nullptr, exports.Initialize);

    EXPECT_FALSE(exports.Load(u"C:\\Nowhere\\Other.mfx"));
    EXPECT_EQ(nullptr, exports.module);
}

} // namespace

// The stand-in names types from its own list: a type code the framework's table put at
// the wrong place would show under another name in every sheet the tests read.
TEST(SimHostSheet, NamesEveryTypeCodeAsTheFrameworkTableDoes) {
    for (uint16_t code = 0; code < Kestrune::kPropertyTypeCount; ++code)
        EXPECT_EQ(SimPropertyTypeName(code), Kestrune::PropertyTypeName(code)) << code;
    EXPECT_EQ(SimPropertyTypeName(28), "custom (28)");
}
