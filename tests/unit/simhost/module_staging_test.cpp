// Files put beside the linked module for one load, and taken away again.
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "simhost/module_exports.h"
#include "simhost/module_staging.h"

#include <gtest/gtest.h>

namespace {

// Stages three files by paths relative to the linked module's folder and looks each one up through
// the simulated OS, first while the StagedModule is alive and again once its block has closed,
// since the end of its life is what takes the files away.
bool Exists(const char16_t* path) {
    return Os::FileAttributes(path) != Os::kInvalidFileAttributes;
}

TEST(LinkedStaging, FilesLieBesideTheModuleOnlyWhileStaged) {
    ASSERT_TRUE(SimHostLinkedModule);
    Sim::Reset();
    const std::u16string module = ModuleExports::DefaultPath();
    // The absolute paths below are built on this folder, so another default path ends the test
    // here.
    ASSERT_EQ(module, u"C:\\Fusion\\Extensions\\Unicode\\Quillmoth.mfx");
    {
        StagedModule staged;
        std::string error;
        // The linked module is the same whatever path names it.
        EXPECT_EQ(staged.Stage(u"elsewhere\\Quillmoth.mfx",
                               {{u"Quillmoth.json", "{}"},
                                {u"..\\Kestrune.ini", "a=b\n"},
                                {u"..\\..\\Top.txt", "t"}},
                               error),
                  u"elsewhere\\Quillmoth.mfx");
        EXPECT_EQ(error, "");
        // Each "..\" climbs one folder from Unicode: one step gives Extensions, two give Fusion.
        EXPECT_TRUE(Exists(u"C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json"));
        EXPECT_TRUE(Exists(u"C:\\Fusion\\Extensions\\Kestrune.ini"));
        EXPECT_TRUE(Exists(u"C:\\Fusion\\Top.txt"));
    }
    EXPECT_FALSE(Exists(u"C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json"));
    EXPECT_FALSE(Exists(u"C:\\Fusion\\Extensions\\Kestrune.ini"));
    EXPECT_FALSE(Exists(u"C:\\Fusion\\Top.txt"));
}

} // namespace
