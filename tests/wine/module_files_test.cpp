// What the module file itself carries: its resources, read back with the system's
// resource functions on the DLL loaded as a data file, and its exports by name.
#include "tests/wine/harness.h"
#include "tests/wine/win32_api.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace WineTest;

namespace {

// Checks the built module as a file and then as a loaded DLL. The fixture maps it as data for each
// resource test, and Resource copies a resource out by number and type, so a test can compare it
// with the source files or with literal bytes. The export test does not use the fixture: it
// installs and really loads a copy, then looks names up in it.
class ModuleFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loading as a data file maps the resources without running DllMain or resolving imports,
        // so no host DLL is needed here.
        module = LoadLibraryExW((BuildFolder() / L"Quillmoth.mfx").c_str(), nullptr,
                                Win32::kLoadLibraryAsDatafile);
        ASSERT_NE(module, nullptr) << "Quillmoth.mfx does not load as a data file";
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the handle is still null.
        if (module) FreeLibrary(module);
    }

    // A resource's bytes, or an empty text when it is absent.
    std::string Resource(uint16_t id, const wchar_t* type) const {
        void* found = FindResourceW(module, Win32::IntResource(id), type);
        if (!found) return {};
        // The locked memory belongs to the module, so the bytes are copied while it is still
        // loaded.
        const void* data = LockResource(LoadResource(module, found));
        return std::string(static_cast<const char*>(data), SizeofResource(module, found));
    }

    void* module = nullptr;
};

TEST_F(ModuleFile, TarnResourcesHoldTheIconAndTheDefinition) {
    EXPECT_EQ(Resource(101, L"TARN"), ReadBytes(SourceFolder() / "extensions/quillmoth/Icon.png"));
    EXPECT_EQ(Resource(102, L"TARN"), ReadBytes(SourceFolder() / "extensions/quillmoth/Quillmoth.json"));
    // Two empty texts would also compare equal, so this rules out a pass with nothing read.
    EXPECT_FALSE(Resource(101, L"TARN").empty());
}

// Strings are stored in blocks of 16, so ids 0 to 15 share one block. LoadStringW returns the
// length without the terminator: 3 for the text present, 0 for an empty or absent one.
TEST_F(ModuleFile, StringOneIsMF2AndTheOthersOfItsBlockAreEmpty) {
    wchar_t buffer[16] = {};
    ASSERT_EQ(LoadStringW(module, 1, buffer, 16), 3);
    EXPECT_EQ(std::wstring(buffer), L"MF2");
    for (uint32_t id : {0u, 2u, 3u, 15u})
        EXPECT_EQ(LoadStringW(module, id, buffer, 16), 0) << "string " << id;
}

TEST_F(ModuleFile, DataResource200HoldsTheMarkerBytes) {
    EXPECT_EQ(Resource(200, Win32::IntResource(Win32::kResourceRcData)),
              std::string("\x16\x25\x08\x59", 4));
}

// VS_VERSIONINFO: length, value length, type, L"VS_VERSION_INFO", padding to 32 bits,
// then VS_FIXEDFILEINFO starting with its signature.
TEST_F(ModuleFile, CarriesAVersionBlock) {
    const std::string block = Resource(1, Win32::IntResource(Win32::kResourceVersion));
    // The three 16-bit fields take 6 bytes and the 16 wide characters of the key, terminator
    // included, take 32. That makes 38, padded to 40, where the 52-byte fixed part starts.
    ASSERT_GE(block.size(), 40u + 52u);
    uint16_t length, valueLength, type;
    std::memcpy(&length, block.data(), 2);
    std::memcpy(&valueLength, block.data() + 2, 2);
    std::memcpy(&type, block.data() + 4, 2);
    EXPECT_EQ(length, block.size());
    EXPECT_EQ(valueLength, 52) << "a VS_FIXEDFILEINFO";
    EXPECT_EQ(type, 0);
    EXPECT_EQ(std::memcmp(block.data() + 6, L"VS_VERSION_INFO", 32), 0);
    uint32_t signature;
    std::memcpy(&signature, block.data() + 40, 4);
    EXPECT_EQ(signature, 0xFEEF04BDu);
}

// Every function the host calls, by the plain name it calls it by.
TEST(ModuleExports, EveryExportIsFoundByItsPlainName) {
    TempTree tree;
    LoadedModule module(LoadedModule::Install(tree.Root()));
    ASSERT_NE(module.Handle(), nullptr);
    const char* const names[] = {
        "Initialize",
        "Free",
        "GetInfos",
        "GetDependencies",
        "GetRunObjectInfos",
        "LoadObject",
        "UnloadObject",
        "GetActionMenu",
        "GetConditionMenu",
        "GetExpressionMenu",
        "GetActionCodeFromMenu",
        "GetConditionCodeFromMenu",
        "GetExpressionCodeFromMenu",
        "GetActionInfos",
        "GetConditionInfos",
        "GetExpressionInfos",
        "GetActionString",
        "GetConditionString",
        "GetExpressionString",
        "GetActionTitle",
        "GetConditionTitle",
        "GetExpressionParam",
        "GetExpressionTitle",
        "GetObjInfos",
        "GetHelpFileName",
        "Kestrune_GetLoadReport",
        "Kestrune_Invalid_Parameter",
    };
    for (const char* name : names)
        EXPECT_NE(GetProcAddress(module.Handle(), name), nullptr) << name;
    // A 32-bit stdcall function is decorated with its argument bytes, as in @8 for two 4-byte
    // arguments. These lookups must fail, which shows that the decorated forms are not exported as
    // well.
    for (const char* name : {"DllMain", "Initialize@8", "_Initialize@8", "GetInfos@4"})
        EXPECT_EQ(GetProcAddress(module.Handle(), name), nullptr) << name;
}

} // namespace
