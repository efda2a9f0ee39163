// mfxhost icon, run as its own process: the PNG it writes is the icon as the editor
// draws it, with the label of the update the (loopback) server announced.
#include "host/surfaces.h"
#include "simhost/surfaces/sim_surfaces.h"
#include "tests/unit/mfxhost/mfxhost_process.h"

#include <string>

namespace {

using MfxhostTest::ReadAll;

// Runs the icon command as a child process, then imports the PNG it wrote and samples single
// pixels to see whether a label was drawn. Run() leaves the process output in out_ and err_ for
// the checks that follow, and each call overwrites them. Read() keeps the imported surface in
// image_, so one image is alive at a time.
class IconCommand : public MfxhostTest::CommandTest {
  protected:
    // The surface belongs to this fixture, so it is released before the base class cleans up.
    void TearDown() override {
        Mmfs2_DeleteSurface(image_);
        CommandTest::TearDown();
    }

    int Run(const std::string& arguments) {
        const MfxhostTest::Result result = CommandTest::Run(arguments);
        out_ = result.out;
        err_ = result.err;
        return result.exitCode;
    }

    // The PNG read back through the stand-in's image import.
    Host::Surface* Read(const std::string& path) {
        // The surface returned by an earlier Read() is deleted here, so a test must finish with
        // one image before reading the next.
        const std::string bytes = ReadAll(path);
        Host::MemoryFile* file = Mmfs2_CreateMemoryFile(bytes.data(), uint32_t(bytes.size()));
        Mmfs2_DeleteSurface(image_);
        image_ = Mmfs2_NewSurface();
        SimSurfaces::ImageFilterService filters;
        EXPECT_EQ(1, Mmfs2_ImportImage(&filters, file, image_)) << path;
        Mmfs2_DeleteMemoryFile(file);
        return image_;
    }

    std::string out_, err_;
    Host::Surface* image_ = nullptr;
};

TEST_F(IconCommand, WritesTheIconAndEachLabel) {
    const std::string plain = folder_ + "/plain.png";
    ASSERT_EQ(0, Run("icon " + plain)) << err_;
    EXPECT_EQ("wrote " + plain + " (32 x 32)\n", out_);
    Host::Surface* icon = Read(plain);
    EXPECT_EQ(32, Mmfs2_Width(icon));
    // The unlabelled icon must not have the major label's grey at this point; otherwise the same
    // pixel would prove nothing in the table below.
    EXPECT_NE(0x505050u, Mmfs2_Pixel(icon, 29, 26));

    // Each point lies on the label's background. A minor update shows no box, so its row checks
    // that "update" is absent from the error output.
    const struct {
        const char* label;
        int32_t x, y;
        uint32_t background;
        const char* box; // what the editor shows with the label ("" none)
    } cases[] = {
        {"major", 29, 26, 0x505050, "Major update for Quillmoth:"},
        {"minor", 30, 30, 0x3C3C3C, ""},
        {"reinstall", 30, 30, 0x3C3C3C, "Reinstalled needed for Quillmoth:"},
    };
    for (const auto& c : cases) {
        const std::string path = folder_ + "/" + c.label + ".png";
        ASSERT_EQ(0, Run("icon " + path + " --label " + c.label)) << c.label << ": " << err_;
        EXPECT_EQ("wrote " + path + " (32 x 32, " + c.label + " label)\n", out_);
        EXPECT_EQ(c.background, Mmfs2_Pixel(Read(path), c.x, c.y)) << c.label;
        if (*c.box)
            EXPECT_NE(std::string::npos, err_.find(c.box)) << err_;
        else
            EXPECT_EQ(std::string::npos, err_.find("update")) << err_;
    }
}

// Exit code 2 stands for a command line that is refused, 1 for a valid command whose file could
// not be written, here because the folder is missing.
TEST_F(IconCommand, RefusesWhatItCannotDo) {
    EXPECT_EQ(2, Run("icon"));
    EXPECT_NE(std::string::npos, err_.find("icon needs the PNG file")) << err_;
    EXPECT_EQ(2, Run("icon " + folder_ + "/x.png --label huge"));
    EXPECT_NE(std::string::npos, err_.find("major, minor or reinstall")) << err_;
    EXPECT_EQ(2, Run("icon " + folder_ + "/x.png --label major --mode app"));
    EXPECT_NE(std::string::npos, err_.find("only the editor")) << err_;
    EXPECT_EQ(1, Run("icon " + folder_ + "/missing/x.png"));
    EXPECT_NE(std::string::npos, err_.find("could not write")) << err_;
}

} // namespace
