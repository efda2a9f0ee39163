// The property upgrade, the image editor and the element enumeration through the real
// DLL: UpdateEditStructure's global memory handed across the boundary, and the host's
// stdcall image editor and enumeration callbacks called from the module.
#include "platform/module_loader.h"
#include "platform/os.h"
#include "simhost/sim_editor_services.h"
#include "tests/unit/properties/editdata_bytes.h"
#include "tests/wine/harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace WineTest;
using PropertiesTest::Bytes;
using PropertiesTest::Hex;

namespace {

// The exports these tests call directly; Initialize, Free and GetRunObjectInfos are reached
// through module->api instead.
struct UpgradeExports {
    decltype(&::UpdateEditStructure) UpdateEditStructure = nullptr;
    decltype(&::EditProp) EditProp = nullptr;
    decltype(&::EnumElts) EnumElts = nullptr;
    decltype(&::CreateObject) CreateObject = nullptr;
};

// Each test calls Load itself, since the definition has to be chosen before the module is loaded.
class Upgrade : public ::testing::Test {
  protected:
    // definition: a Quillmoth.json put beside the module, or empty for the embedded one.
    void Load(const std::string& definition = std::string()) {
        host = std::make_unique<SimHost>(HostOptions());
        services = std::make_unique<SimEditorServices>(*host);
        const fs::path folder = tree.Root() / L"ext";
        const fs::path path = LoadedModule::Install(folder);
        // Written after Install has set up the folder and before LoadedModule opens the DLL, so
        // the module finds the file from the start.
        if (!definition.empty()) WriteBytes(folder / L"Quillmoth.json", definition);
        module = std::make_unique<LoadedModule>(path);
        ASSERT_NE(module->Handle(), nullptr);
        Os::Module* h = static_cast<Os::Module*>(module->Handle());
        api.UpdateEditStructure = reinterpret_cast<decltype(api.UpdateEditStructure)>(
            Os::ModuleFunction(h, "UpdateEditStructure"));
        api.EditProp = reinterpret_cast<decltype(api.EditProp)>(Os::ModuleFunction(h, "EditProp"));
        api.EnumElts = reinterpret_cast<decltype(api.EnumElts)>(Os::ModuleFunction(h, "EnumElts"));
        api.CreateObject =
            reinterpret_cast<decltype(api.CreateObject)>(Os::ModuleFunction(h, "CreateObject"));
        // One fatal check for all four, placed before Initialize so that no test runs with a null
        // pointer.
        ASSERT_TRUE(api.UpdateEditStructure && api.EditProp && api.EnumElts && api.CreateObject);
        ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
        ClearRecords();
    }
    void TearDown() override {
        // The module is created after the host, so a module here means that there is a host too.
        if (module && module->api.Free) module->api.Free(host->Record());
    }
    // Puts the bytes in a block of exactly their size that belongs to the host, as the module
    // would receive saved data.
    void* HostCopy(const Bytes& bytes) {
        void* edPtr = host->NewEditData(uint32_t(bytes.size()));
        std::memcpy(edPtr, bytes.data(), bytes.size());
        return edPtr;
    }
    // Copies out the block that UpdateEditStructure returned and frees it, since the handle passes
    // to the caller; it must not be used again.
    Bytes Take(void* handle) {
        const uint8_t* p = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
        EXPECT_NE(p, nullptr);
        // The first four bytes hold the size, lowest byte first: 1D 00 00 00 gives 29. The top
        // byte is made unsigned before its shift so that it cannot overflow an int.
        Bytes out(p, p + (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24));
        Os::GlobalUnlockBlock(handle);
        Os::GlobalFreeBlock(handle);
        return out;
    }

    // Destroyed in reverse order: the module first, then the services, then the host they were
    // built on.
    TempTree tree;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<SimEditorServices> services;
    std::unique_ptr<LoadedModule> module;
    UpgradeExports api;
};

// The real definition's object saved before smart properties: the Edit spin's 4 bytes
// after the checkbox byte, and nothing for the Groups and Checkboxes.
TEST_F(Upgrade, PreSmartDataOfTheRealObjectBecomesItsCurrentEditData) {
    Load();
    // The parts add up to the stored size: 20 bytes of header, 4 of preSmartSize, 1 of checkboxes
    // and 4 of timeout make 29.
    const Bytes old = {
        29, 0, 0, 0, 29, 0, 0, 0, 1, 0, 0, 0, 0x44, 0, 0, 0, 0, 0, 0, 0, // eHeader, pre-smart
        29, 0, 0, 0,                                                     // preSmartSize
        0x10,                                                            // Debug Mode checked
        0x10, 0x27, 0x00, 0x00,                                          // timeout 10000
    };
    void* edPtr = HostCopy(old);
    void* handle = api.UpdateEditStructure(host->Record(), edPtr);
    ASSERT_NE(handle, nullptr);
    // Starts from a new object's data and changes only what the old block carried, so everything
    // else must come out at its default.
    Bytes expected = PropertiesTest::OwnEditData();
    expected[12] = 0x44;  // extObjectId kept
    // 10000 is 0x2710, so its low bytes are 10 and 27; the two above them are already zero.
    expected[40] = 0x10;  // checkbox states as stored, the later ones too
    expected[104] = 0x10; // 10000
    expected[105] = 0x27;
    EXPECT_EQ(Hex(Take(handle)), Hex(expected));
    EXPECT_TRUE(Boxes().empty()) << "nothing reset, nothing to report";
}

// A null result tells the host to keep its block. That holds for an equal version, for a newer
// one, which also brings a warning, and for an older number on data already in the current layout.
TEST_F(Upgrade, CurrentAndNewerVersionsKeepTheOldData) {
    Load();
    Bytes current = PropertiesTest::OwnEditData();
    EXPECT_EQ(api.UpdateEditStructure(host->Record(), HostCopy(current)), nullptr);
    EXPECT_TRUE(Boxes().empty());
    // Byte 8 is the low byte of the version in the header, so this alone turns version 2 into 5.
    current[8] = 5;
    void* edPtr = HostCopy(current);
    EXPECT_EQ(api.UpdateEditStructure(host->Record(), edPtr), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"Quillmoth MFA extension version 5 is greater than current "
                               L"Quillmoth ext version 2. Is the installed extension out of date?");
    // Only the number is old here, so no new block is needed: the module writes 2 over the 1 in
    // the host's block.
    current[8] = 1;
    edPtr = HostCopy(current);
    EXPECT_EQ(api.UpdateEditStructure(host->Record(), edPtr), nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(edPtr)[8], 2) << "marked current in place";
}

// A single image list that holds at most one image, so its data ends the block and can be read
// from there.
const char kImageDefinition[] = R"json({"Identifier": "QMTH", "UK English": {
  "About": {"Name": "Quillmoth"},
  "Properties": [{"Type": "Image List", "Title": "Icon", "MaxNumImages": 1,
                  "WindowTitle": "Icon"}]}})json";

TEST_F(Upgrade, TheImageEditorAndTheEnumerationAcrossTheBoundary) {
    Load(kImageDefinition);
    Host::RunObjectInfo info{};
    module->api.GetRunObjectInfos(host->Record(), &info);
    // The size comes from the module's records, because this definition gives a different one from
    // the embedded definition.
    void* edPtr = host->NewEditData(info.EditDataSize);
    ASSERT_EQ(api.CreateObject(host->Record(), nullptr, edPtr), 0);
    // The module may have had the block resized, which can move it, so the pointer is looked up
    // again after each call that may do so.
    edPtr = host->CurrentEditData(edPtr);

    // Queued first, because EditProp opens the image editor and takes its answer within the call.
    services->QueueImageEdit({1, {5}});
    EXPECT_EQ(api.EditProp(host->Record(), edPtr, 0x80000), 1);
    ASSERT_EQ(services->ImageEditCalls().size(), 1u);
    EXPECT_EQ(services->ImageEditCalls()[0].windowTitle, u"Icon");
    EXPECT_EQ(services->ImageEditCalls()[0].options, 0x10u);
    edPtr = host->CurrentEditData(edPtr);
    const uint8_t* p = static_cast<const uint8_t*>(edPtr);
    const size_t size = host->EditDataSize(edPtr);
    ASSERT_GE(size, 4u);
    // Two 16-bit values, low byte first: a count of 1, then image 5, the one queued above.
    EXPECT_EQ(Hex(p + size - 4, 4), "01 00 05 00");

    EXPECT_EQ(api.EnumElts(host->Record(), edPtr, SimEditorServices::EnumerateFunction(),
                           SimEditorServices::UndoFunction(), 1, 2),
              0);
    // The callback ran once, for the one stored image, and the ID below is again 5.
    ASSERT_EQ(services->Enumerated().size(), 1u);
    EXPECT_EQ(services->Enumerated()[0].id, 5);
    EXPECT_EQ(services->Enumerated()[0].kind, 0);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
