// What mfxhost does to the real DLL before a load: a temporary copy of its folder with
// the caller's files (the user's own folder is never written), and its message boxes
// handed to the caller through its MessageBoxW import.
#include "simhost/module_exports.h"
#include "simhost/module_staging.h"
#include "tests/wine/harness.h"

#include <gtest/gtest.h>

using namespace WineTest;

namespace {

std::vector<SimHostBox> shown;

int32_t Answer(const SimHostBox& box) {
    shown.push_back(box);
    return 7; // No
}

TEST(ModuleStaging, NothingToPlaceLoadsTheModuleWhereItIs) {
    StagedModule staged;
    std::string error;
    const std::u16string source = (BuildFolder() / L"Quillmoth.mfx").u16string();
    EXPECT_EQ(staged.Stage(source, {}, error), source);
    EXPECT_EQ(error, "");
}

TEST(ModuleStaging, FilesGoBesideACopyAndBoxesToTheCaller) {
    const fs::path source = BuildFolder() / L"Quillmoth.mfx";
    fs::path copyFolder;
    {
        StagedModule staged;
        std::string error;
        const std::u16string path = staged.Stage(
            source.u16string(),
            {{u"Quillmoth.json", "{ \"Identifier\": "}, {u"..\\Kestrune.ini", "Key=Value\n"}},
            error);
        ASSERT_FALSE(path.empty()) << error;
        const fs::path copy(path);
        copyFolder = copy.parent_path();
        EXPECT_NE(copyFolder, source.parent_path());
        EXPECT_EQ(copy.filename(), L"Quillmoth.mfx");
        EXPECT_EQ(ReadBytes(copyFolder / L"Quillmoth.json"), "{ \"Identifier\": ");
        EXPECT_EQ(ReadBytes(copyFolder.parent_path() / L"Kestrune.ini"), "Key=Value\n");
        EXPECT_FALSE(fs::exists(source.parent_path() / L"Quillmoth.json"));

        ModuleExports module;
        ASSERT_TRUE(module.Load(path));
        ASSERT_TRUE(SimHostRouteBoxes(module.module, &Answer, error)) << error;
        SimHost host(HostOptions());
        EXPECT_EQ(module.Initialize(host.Record(), 0), -1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, u"Error parsing JSON - Quillmoth");
        EXPECT_EQ(shown[0].flags & 0xF0, 0x10u);
        module.Unload();
    }
    EXPECT_FALSE(fs::exists(copyFolder.parent_path().parent_path()))
        << "the temporary copy goes with the StagedModule";
}

} // namespace
