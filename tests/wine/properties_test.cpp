// The real object's properties through the real DLL: CreateObject's global memory, the
// sheet exports called across the DLL boundary with the value objects' thiscall tables,
// and edits the host reallocates.
#include "platform/module_loader.h"
#include "platform/os.h"
#include "simhost/sim_property_sheet.h"
#include "tests/unit/properties/editdata_bytes.h"
#include "tests/wine/harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace WineTest;
using PropertiesTest::Bytes;
using PropertiesTest::Hex;

namespace {

// Drives an object's property sheet through the DLL's exports and checks the edit data byte by
// byte. The fixture initialises the module against a simulated host, NewObject has the module fill
// a block which that host allocates, and later calls read or change the block by property id. Ids
// count up from 0x80000 in sheet order, so 0x80002 is the third row. An edit that changes the
// block's size can move it, after which CurrentEditData gives the address to use.
struct SheetExports {
    decltype(&::CreateObject) CreateObject = nullptr;
    decltype(&::GetProperties) GetProperties = nullptr;
    decltype(&::GetPropValue) GetPropValue = nullptr;
    decltype(&::SetPropValue) SetPropValue = nullptr;
    decltype(&::GetPropCheck) GetPropCheck = nullptr;
    decltype(&::SetPropCheck) SetPropCheck = nullptr;
};

class Properties : public ::testing::Test {
  protected:
    void SetUp() override {
        host = std::make_unique<SimHost>(HostOptions());
        module = std::make_unique<LoadedModule>(LoadedModule::Install(tree.Root() / L"ext"));
        ASSERT_NE(module->Handle(), nullptr);
        Os::Module* h = static_cast<Os::Module*>(module->Handle());
        api.CreateObject =
            reinterpret_cast<decltype(api.CreateObject)>(Os::ModuleFunction(h, "CreateObject"));
        api.GetProperties =
            reinterpret_cast<decltype(api.GetProperties)>(Os::ModuleFunction(h, "GetProperties"));
        api.GetPropValue =
            reinterpret_cast<decltype(api.GetPropValue)>(Os::ModuleFunction(h, "GetPropValue"));
        api.SetPropValue =
            reinterpret_cast<decltype(api.SetPropValue)>(Os::ModuleFunction(h, "SetPropValue"));
        api.GetPropCheck =
            reinterpret_cast<decltype(api.GetPropCheck)>(Os::ModuleFunction(h, "GetPropCheck"));
        api.SetPropCheck =
            reinterpret_cast<decltype(api.SetPropCheck)>(Os::ModuleFunction(h, "SetPropCheck"));
        // A missing export stops the test here, before a null pointer could be called.
        ASSERT_TRUE(api.CreateObject && api.GetProperties && api.GetPropValue && api.SetPropValue &&
                    api.GetPropCheck && api.SetPropCheck);
        ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
        // Start-up records are dropped, so the later checks for boxes see only what the test
        // itself causes.
        ClearRecords();
    }
    void TearDown() override {
        if (module && module->api.Free) module->api.Free(host->Record());
    }
    // The module states the size it wants and the host allocates it. CreateObject may have the
    // block reallocated, so the current address is returned and not the one passed in. The check
    // inside is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    void* NewObject() {
        Host::RunObjectInfo info{};
        module->api.GetRunObjectInfos(host->Record(), &info);
        void* edPtr = host->NewEditData(info.EditDataSize);
        EXPECT_EQ(api.CreateObject(host->Record(), nullptr, edPtr), 0);
        return host->CurrentEditData(edPtr);
    }
    // Returns a copy, so a snapshot taken before an edit stays comparable afterwards.
    Bytes BytesOf(void* edPtr) const {
        const uint8_t* p = static_cast<const uint8_t*>(edPtr);
        return Bytes(p, p + host->EditDataSize(edPtr));
    }
    std::string Value(void* edPtr, uint32_t id, const SimPropertyRow& row = SimPropertyRow()) {
        Host::PropValue* value = api.GetPropValue(host->Record(), edPtr, id);
        const std::string text = DescribePropValue(value, row);
        // The value is released only after it has been described, and a null value has no table to
        // release through.
        if (value) value->table->Release(value);
        return text;
    }

    // Members are destroyed in reverse order: the module goes before the host it was initialised
    // with, and the folder tree goes last.
    TempTree tree;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<LoadedModule> module;
    SheetExports api;
};

TEST_F(Properties, CreateShowAndEditTheRealObject) {
    void* edPtr = NewObject();
    EXPECT_EQ(Hex(BytesOf(edPtr)), Hex(PropertiesTest::OwnEditData()));
    EXPECT_TRUE(Boxes().empty());

    // Earlier calls are cleared so that the rows come from this GetProperties call alone.
    host->ClearCalls();
    EXPECT_EQ(api.GetProperties(host->Record(), edPtr, 1), 1);
    const std::vector<SimPropertyRow> rows = InsertedPropertyRows(*host);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].title, u"Operation Timeout (MS)");
    EXPECT_EQ(rows[2].hostType, 1012u);
    EXPECT_EQ(rows[1].options & 1u, 1u);

    EXPECT_EQ(Value(edPtr, 0x80002), "5000");
    SimHostValue seven = SimHostValue::Int(7000);
    api.SetPropValue(host->Record(), edPtr, 0x80002, seven.Object());
    EXPECT_EQ(Value(edPtr, 0x80002), "7000");
    // The old and new numbers both take four bytes, so the block keeps its size and edPtr stays
    // valid for the steps below.
    EXPECT_EQ(host->CallCount(Host::kCallReallocEditData), 0) << "four bytes in place";

    EXPECT_EQ(api.GetPropCheck(host->Record(), edPtr, 0x80004), 0);
    api.SetPropCheck(host->Record(), edPtr, 0x80004, 1);
    EXPECT_EQ(api.GetPropCheck(host->Record(), edPtr, 0x80004), 1);
    // The check flags start at byte 40, lowest bit first. 0x32 has bits 1, 4 and 5 set, and bit 4
    // is the one for 0x80004.
    EXPECT_EQ(static_cast<uint8_t*>(edPtr)[40], 0x32);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Properties, AGrowingTextGoesThroughTheHostsReallocation) {
    module->api.Free(host->Record());
    module.reset();
    // The definition is put in the folder before the module starts there, so Initialize can find
    // it.
    tree.Write(L"ext2\\Quillmoth.json",
               R"({"Identifier": "QMTH", "UK English": {"About": {"Name": "Quillmoth"},
                   "Properties": [{"Type": "Editbox String", "Title": "Name", "DefaultState": "ab"},
                                  {"Type": "Edit spin", "Title": "N", "DefaultState": 3}]}})");
    module = std::make_unique<LoadedModule>(LoadedModule::Install(tree.Root() / L"ext2"));
    ASSERT_EQ(module->api.Initialize(host->Record(), 0), 0);
    ClearRecords();
    void* edPtr = NewObject();
    const Bytes before = BytesOf(edPtr);
    // 40 fixed bytes and one byte of check flags, then two entries: 7 + 4 ("Name") + 2 ("ab") =
    // 13, and 7 + 1 ("N") + 4 (the number) = 12. The total is 66.
    ASSERT_EQ(before.size(), 40u + 1 + 7 + 4 + 2 + 7 + 1 + 4);

    SimHostValue text = SimHostValue::Wide(u"abc");
    api.SetPropValue(host->Record(), edPtr, 0x80000, text.Object());
    ASSERT_EQ(host->CallCount(Host::kCallReallocEditData), 1);
    void* moved = host->CurrentEditData(edPtr);
    const Bytes after = BytesOf(moved);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(Value(moved, 0x80000), "\"abc\"");
    EXPECT_EQ(Value(moved, 0x80001), "3");
    // The second entry starts at 41 + 13 = 54 before the edit and at 55 after it, because "abc" is
    // one byte longer than "ab".
    EXPECT_EQ(Hex(Bytes(after.begin() + 41 + 13 + 1, after.end())),
              Hex(Bytes(before.begin() + 41 + 13, before.end())))
        << "the entry after the text moves unchanged";
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
