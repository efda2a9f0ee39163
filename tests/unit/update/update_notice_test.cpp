// Update notices in the editor: which box each result shows (and with which settings),
// the Yes/No boxes and the address they open, and the label painted on the icon.
#include "tests/unit/update/update_fixture.h"

#include "framework/definition/sdk.h"
#include "framework/services/update_notice.h"
#include "host/surfaces.h"
#include "simhost/sim_host.h"

namespace UpdateTest {
namespace {

using Kind = Kestrune::UpdateStatusKind;

// Differs from each label background and text colour used below, so a pixel that the label has
// touched can be told from the icon.
constexpr uint32_t kIconColour = 0x00A000;
// The last flag makes the second button, No, the default, so pressing Enter does not open the
// address. The error box below does without it.
constexpr uint32_t kYesNoInfoNoDefault = 0x4 | 0x40 | 0x100;
constexpr uint32_t kYesNoError = 0x4 | 0x10;
constexpr int kYes = 6;
constexpr int kNo = 7;

// The framework object with nothing but an icon: width x height, one colour, with or
// without an alpha plane (all 0).
class UpdateNotice : public UpdateFixture {
  protected:
    // The base comes first because it resets the simulated OS and the module's state; the window
    // and the icon are set on top of that. Some tests call this again in a loop, so it must work
    // on an object that is already set up.
    void SetUp() override {
        UpdateFixture::SetUp();
        // As Initialize leaves it.
        Kestrune::MainWindow = static_cast<Os::Window*>(host_.Record()->MainWindow);
        MakeIcon(32, 32, true);
    }
    // The pointer is cleared before the icon is deleted, so the framework cannot reach a dead
    // surface through it. Icon becomes null because the next MakeIcon deletes whatever it finds
    // there.
    void TearDown() override {
        Tarn::SDKPointer = nullptr;
        Mmfs2_DeleteSurface(sdk_.Icon);
        sdk_.Icon = nullptr;
        UpdateFixture::TearDown();
    }

    // Replaces the current icon, so a test can ask for another size after SetUp. A failed ASSERT
    // leaves only this function, not the test that called it.
    void MakeIcon(int32_t width, int32_t height, bool alpha) {
        Mmfs2_DeleteSurface(sdk_.Icon);
        sdk_.Icon = Mmfs2_NewSurface();
        ASSERT_EQ(
            1, Mmfs2_CreateSurface(sdk_.Icon, width, height, Mmfs2_GetSurfacePrototype(32, 1, 3)));
        Mmfs2_FillRect(sdk_.Icon, nullptr, kIconColour);
        if (alpha) {
            ASSERT_EQ(1, Mmfs2_CreateAlpha(sdk_.Icon));
        }
        Tarn::SDKPointer = &sdk_;
    }

    // The result the thread would have left.
    void Result(Kind kind, const std::u16string& message = u"", const std::u16string& url = u"",
                const std::string& log = "") {
        // The fields are written without the lock, which is fine as long as no check thread runs:
        // the tests that call Result start none.
        Kestrune::TheUpdateStatus.url = url;
        Kestrune::TheUpdateStatus.message = message;
        Kestrune::TheUpdateStatus.log = log;
        Kestrune::TheUpdateStatus.kind = kind;
    }

    // One drawing of an instance at (10, 20) in the editor window.
    void Draw() {
        // The rectangle is 32 by 32, the size of the icon that SetUp makes.
        const Host::SurfaceRect where{10, 20, 42, 52};
        EditorDisplay(host_.Record(), nullptr, nullptr, nullptr, &where);
    }

    // Rows of the plane lie pitch bytes apart, which may be more than the width, so the offset is
    // y * pitch + x. The value is copied out before the unlock, and an icon without a plane gives
    // 0.
    uint8_t Alpha(int32_t x, int32_t y) {
        int32_t pitch = 0;
        const uint8_t* alpha = Mmfs2_LockAlpha(sdk_.Icon, &pitch);
        const uint8_t value = alpha ? alpha[y * pitch + x] : 0;
        Mmfs2_UnlockAlpha(sdk_.Icon);
        return value;
    }
    uint32_t Pixel(int32_t x, int32_t y) { return Mmfs2_Pixel(sdk_.Icon, x, y); }
    // The alpha plane is looked at only when there is one. It starts as all 0, so a label that
    // changed nothing but alpha is noticed too.
    bool IconUnchanged() {
        for (int32_t y = 0; y < Mmfs2_Height(sdk_.Icon); ++y)
            for (int32_t x = 0; x < Mmfs2_Width(sdk_.Icon); ++x)
                if (Pixel(x, y) != kIconColour || (Mmfs2_HasAlpha(sdk_.Icon) && Alpha(x, y) != 0))
                    return false;
        return true;
    }

    Tarn::SDK sdk_{nullptr};
    SimHost host_;
};

// boxes and labelled are separate expectations, because a result can paint the icon without
// showing a box, as MinorSettingAbsent does, or show a box without painting, as SdkUpdate does.
struct BoxCase {
    const char* name;
    Kind kind;
    std::u16string message;
    std::u16string url;
    std::string settings;
    std::vector<std::string> boxes; // "title | text"
    bool labelled;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kAddress = "https://moorvane.test/quillmoth";

// The two settings have opposite defaults: with no setting a major update shows its box and a
// minor one does not. Only the exact text false turns the major box off, so FALSE still shows it.
// A reinstall box needs a message of at least four characters: abc gives the label alone, abcd
// gives both.
const BoxCase kBoxCases[] = {
    {"MajorSettingAbsent",
     Kind::MajorUpdate,
     u"Build 3",
     u"",
     "",
     {"Update notice - Quillmoth | Major update for Quillmoth:\nBuild 3"},
     true},
    {"MajorSettingFalse",
     Kind::MajorUpdate,
     u"Build 3",
     u"",
     "MsgBoxForMajorUpdate=false\n",
     {},
     true},
    {"MajorSettingTrue",
     Kind::MajorUpdate,
     u"Build 3",
     u"",
     "MsgBoxForMajorUpdate=true\n",
     {"Update notice - Quillmoth | Major update for Quillmoth:\nBuild 3"},
     true},
    {"MajorSettingFalseInCapitals",
     Kind::MajorUpdate,
     u"Build 3",
     u"",
     "MsgBoxForMajorUpdate=FALSE\n",
     {"Update notice - Quillmoth | Major update for Quillmoth:\nBuild 3"},
     true},
    {"MinorSettingAbsent", Kind::MinorUpdate, u"Fixes", u"", "", {}, true},
    {"MinorSettingFalse",
     Kind::MinorUpdate,
     u"Fixes",
     u"",
     "MsgBoxForMinorUpdate=false\n",
     {},
     true},
    {"MinorSettingTrue",
     Kind::MinorUpdate,
     u"Fixes",
     u"",
     "MsgBoxForMinorUpdate=true\n",
     {"update notice - Quillmoth | Minor update for Quillmoth:\nFixes"},
     true},
    {"ReinstallThreeCharacters", Kind::ReinstallNeeded, u"abc", u"", "", {}, true},
    {"ReinstallFourCharacters",
     Kind::ReinstallNeeded,
     u"abcd",
     u"",
     "",
     {"Reinstall needed - Quillmoth | Reinstalled needed for Quillmoth:\nabcd"},
     true},
    {"CheckError",
     Kind::CheckError,
     u"",
     u"",
     "",
     {"Update check error - Quillmoth | Error occurred while checking for extension updates:\n"
      "Connect failed."},
     false},
    {"ExtDevError",
     Kind::ExtDevError,
     u"Unknown build",
     u"",
     "",
     {"Update check error - Quillmoth | Extension developer error occurred while checking for "
      "extension updates:\nUnknown build"},
     false},
    {"SdkUpdate",
     Kind::SDKUpdate,
     u"SDK 20",
     u"",
     "",
     {"SDK update notice - Quillmoth | SDK update for Quillmoth:\nSDK 20"},
     false},
    {"NothingToReport", Kind::NothingToReport, u"None", u"", "", {}, false},
    {"Disabled", Kind::Disabled, u"", u"", "", {}, false},
};

class UpdateNoticeBoxes : public UpdateNotice, public ::testing::WithParamInterface<BoxCase> {};

// Each row gets the same log, but only the CheckError box shows it, in place of a message. The
// notice counts as shown even for rows with no box, so a quiet result is dealt with once as well.
TEST_P(UpdateNoticeBoxes, ShowsTheBoxOfTheResult) {
    const BoxCase& c = GetParam();
    Settings(c.settings);
    Result(c.kind, c.message, c.url, "Connect failed.");
    Draw();
    EXPECT_EQ(c.boxes, BoxTexts());
    EXPECT_EQ(c.labelled, !IconUnchanged());
    EXPECT_TRUE(Kestrune::UpdateNoticeShown());
    // The rows have no address, so nothing may be opened.
    EXPECT_TRUE(Sim::OpenedAddresses().empty());
    for (const Sim::BoxRecord& box : Sim::Boxes())
        EXPECT_EQ(kSimHostMainWindow, box.owner) << "the framework's boxes belong to the editor";
}

INSTANTIATE_TEST_SUITE_P(Results, UpdateNoticeBoxes, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// These rows differ from BoxCase in that the result has an address, which turns the notice into a
// question with Yes and No.
struct YesNoCase {
    const char* name;
    Kind kind;
    std::string settings;
    std::string title;
    std::string text;
    uint32_t flags;
};

void PrintTo(const YesNoCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateNoticeYesNo : public UpdateNotice, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(UpdateNoticeYesNo, YesOpensTheAddressAndNoDoesNot) {
    for (const int answer : {kYes, kNo}) {
        // GoogleTest has already called SetUp once and calls TearDown once more after the body.
        // The extra calls give each answer a fresh state; otherwise the second drawing would find
        // the notice already shown and ask nothing.
        SetUp();
        const YesNoCase& c = GetParam();
        Settings(c.settings);
        // The address is widened character by character from its start to its end, which is right
        // because it is plain ASCII.
        Result(c.kind, u"Get it",
               std::u16string(kAddress, kAddress + std::char_traits<char>::length(kAddress)));
        // The answer is queued before the drawing because the box opens, and is answered, inside
        // Draw.
        Sim::QueueBoxAnswers({answer});
        Draw();
        const std::vector<Sim::BoxRecord> boxes = Sim::Boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.title, Narrow(boxes[0].title)) << "a plain box: no suffix";
        EXPECT_EQ(c.text, Narrow(boxes[0].text));
        EXPECT_EQ(c.flags, boxes[0].flags);
        // These boxes have no owner, unlike the framework's boxes, which belong to the editor
        // window.
        EXPECT_EQ(nullptr, boxes[0].owner);
        const std::vector<std::u16string> opened = Sim::OpenedAddresses();
        if (answer == kYes) {
            ASSERT_EQ(1u, opened.size());
            EXPECT_EQ(kAddress, Narrow(opened[0]));
        } else {
            EXPECT_TRUE(opened.empty());
        }
        TearDown();
    }
}

// Titles are compared exactly, including the space at the end of the Minor row's title. That row
// also needs its setting, since a minor update asks nothing by default.
INSTANTIATE_TEST_SUITE_P(
    Results, UpdateNoticeYesNo,
    ::testing::Values(YesNoCase{"Major", Kind::MajorUpdate, "", "Quillmoth update notice",
                                "Major update for Quillmoth:\nGet it", kYesNoInfoNoDefault},
                      YesNoCase{"Minor", Kind::MinorUpdate, "MsgBoxForMinorUpdate=true",
                                "Quillmoth update notice ", "Minor update for Quillmoth:\nGet it",
                                kYesNoInfoNoDefault},
                      YesNoCase{"Reinstall", Kind::ReinstallNeeded, "", "Quillmoth error",
                                "Reinstall needed for Quillmoth:\nGet it", kYesNoError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateNotice, OnlyWebAddressesAreOpened) {
    for (const char16_t* url : {u"file:///C:/Windows/notepad.exe", u"C:\\evil.exe", u"httpx://a",
                                u"HTTPS://moorvane.test/ok"}) {
        SetUp();
        Result(Kind::MajorUpdate, u"Get it", url);
        Sim::QueueBoxAnswers({kYes});
        Draw();
        ASSERT_EQ(1u, Sim::Boxes().size());
        const std::vector<std::u16string> opened = Sim::OpenedAddresses();
        // rfind with position 0 can match only at the start, so this asks whether the address
        // begins with that scheme.
        if (std::u16string(url).rfind(u"HTTPS://", 0) == 0)
            EXPECT_EQ(std::vector<std::u16string>{url}, opened);
        else
            EXPECT_TRUE(opened.empty()) << Narrow(url);
        TearDown();
    }
}

// A drawing during the check must not mark the notice as shown, or the result that comes later
// would never reach the user.
TEST_F(UpdateNotice, PendingShowsNothingUntilTheResultArrives) {
    Draw();
    EXPECT_FALSE(Kestrune::UpdateNoticeShown());
    EXPECT_TRUE(Sim::Boxes().empty());
    Result(Kind::MajorUpdate, u"Build 3");
    Draw();
    EXPECT_TRUE(Kestrune::UpdateNoticeShown());
    EXPECT_EQ(1u, Sim::Boxes().size());
}

// The first drawing takes the result and paints the icon itself, so the second has only to draw
// that icon again.
TEST_F(UpdateNotice, SecondInstanceShowsTheLabelAndNoSecondBox) {
    Result(Kind::MajorUpdate, u"Build 3");
    Draw();
    Draw();
    EXPECT_EQ(1u, Sim::Boxes().size());
    // The editor window got the labelled icon at the instance's position, both times.
    Host::Surface* window = host_.EditorSurface();
    ASSERT_NE(nullptr, window);
    // The major label covers columns 1 to 29 and rows 8 to 26 of the icon. Its last pixel (29, 26)
    // lands at (39, 46) in the window when the instance is at (10, 20).
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(window, 10 + 29, 20 + 26)) << "the label's last pixel";
}

TEST_F(UpdateNotice, TakingTheResultClosesTheThreadHandle) {
    LoopbackServer server(Ok("None"));
    RouteTo(server.Port());
    Kestrune::StartUpdateCheck();
    ASSERT_NE(nullptr, Kestrune::UpdateThreadHandle);
    // The drawing takes a result only when there is one, so the test waits for the thread first;
    // without that the kind could still be Pending.
    ASSERT_EQ(Os::kWaitSignalled, Os::WaitThread(Kestrune::UpdateThreadHandle, 10000));
    Draw();
    EXPECT_EQ(nullptr, Kestrune::UpdateThreadHandle);
    EXPECT_TRUE(Kestrune::UpdateNoticeShown());
}

// Neither a host without an editor window nor a null record gives a place to draw. The result must
// stay untaken in both cases, so that a later drawing in a real editor window can still show it.
TEST_F(UpdateNotice, NoDrawingSurfaceNoNotice) {
    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp; // no editor window
    SimHost other(options);
    Result(Kind::MajorUpdate, u"Build 3");
    const Host::SurfaceRect where{0, 0, 32, 32};
    EditorDisplay(other.Record(), nullptr, nullptr, nullptr, &where);
    EditorDisplay(nullptr, nullptr, nullptr, nullptr, &where);
    EXPECT_FALSE(Kestrune::UpdateNoticeShown());
    EXPECT_TRUE(Sim::Boxes().empty());
    EXPECT_TRUE(IconUnchanged());
}

// ---------------------------------------------------------------------------------
// The label
// ---------------------------------------------------------------------------------

struct LabelCase {
    const char* name;
    Kind kind;
    // Right and Bottom lie just outside: {1, 8, 30, 27} means columns 1 to 29 and rows 8 to 26.
    Host::SurfaceRect background;
    uint32_t backgroundColour;
    uint32_t textColour;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateLabel : public UpdateNotice, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(UpdateLabel, PaintsTheBackgroundOpaqueAndTheTextInItsColour) {
    const LabelCase& c = GetParam();
    Result(c.kind, u"x"); // a short message: no box for reinstalls, the label all the same
    // Major is the one kind here that would show a box by default. With its box off, the three
    // kinds can share the check for no boxes below.
    Settings("MsgBoxForMajorUpdate=false\n");
    Draw();
    const Host::SurfaceRect& b = c.background;
    int textPixels = 0;
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const bool inside = x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
            const uint32_t pixel = Pixel(x, y);
            // Alpha is checked before the text pixels are skipped, so the letters must be opaque
            // as well, and one drawn outside the background would fail here.
            EXPECT_EQ(inside ? 255 : 0, Alpha(x, y)) << "alpha at " << x << "," << y;
            if (pixel == c.textColour) {
                ++textPixels;
                continue;
            }
            EXPECT_EQ(inside ? c.backgroundColour : kIconColour, pixel)
                << "pixel at " << x << "," << y;
        }
    }
    // A lower bound and not an exact count, so the test needs no knowledge of the shapes of the
    // letters.
    EXPECT_GT(textPixels, 40) << "the label's words are drawn";
    EXPECT_TRUE(Sim::Boxes().empty());
    const std::vector<Sim::FontRecord> fonts = Sim::Fonts();
    // One font for the whole notice; its record stays readable after the font is deleted, which
    // the last check relies on.
    ASSERT_EQ(1u, fonts.size());
    EXPECT_EQ(u"Small Fonts", fonts[0].face);
    EXPECT_EQ(8, fonts[0].height);
    EXPECT_EQ(0, fonts[0].width);
    EXPECT_EQ(400, fonts[0].weight);
    EXPECT_FALSE(fonts[0].italic || fonts[0].underline || fonts[0].strikeOut);
    EXPECT_EQ(0u, fonts[0].charSet);
    EXPECT_EQ(4u, fonts[0].quality);
    EXPECT_EQ(0x30u, fonts[0].pitchAndFamily);
    EXPECT_TRUE(fonts[0].deleted) << "the font goes when the notice is done";
}

// Minor and Reinstall share their rectangle and background, columns 1 to 30 and rows 18 to 30, so
// only the text colour tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UpdateLabel,
    ::testing::Values(LabelCase{"Major", Kind::MajorUpdate, {1, 8, 30, 27}, 0x505050, 0x0000F0},
                      LabelCase{"Minor", Kind::MinorUpdate, {1, 18, 31, 31}, 0x3C3C3C, 0xB4B400},
                      LabelCase{
                          "Reinstall", Kind::ReinstallNeeded, {1, 18, 31, 31}, 0x3C3C3C, 0x0000B4}),
    [](const auto& info) { return std::string(info.param.name); });

// The width error is the only box: the major update box that the same result gives on an icon 32
// wide does not appear. No font is created either, so the label is given up before any drawing.
TEST_F(UpdateNotice, IconNot32WideGetsTheWidthErrorAndNoLabel) {
    MakeIcon(16, 16, true);
    Result(Kind::MajorUpdate, u"Build 3");
    Draw();
    EXPECT_EQ(std::vector<std::string>{"Kestrune error - Quillmoth | Quillmoth's icon width is not "
                                       "32. Contact the extension developer."},
              BoxTexts());
    EXPECT_TRUE(IconUnchanged());
    EXPECT_TRUE(Sim::Fonts().empty());
}

// The label's rectangle ends before column 31 and row 31, so (30, 30) is its last pixel and (31,
// 31) still belongs to the icon.
TEST_F(UpdateNotice, IconWithoutAlphaGetsTheFilledLabel) {
    MakeIcon(32, 32, false);
    Result(Kind::MinorUpdate, u"x");
    Draw();
    EXPECT_EQ(0x3C3C3Cu, Pixel(30, 30));
    EXPECT_EQ(kIconColour, Pixel(31, 31));
}

// An icon 32 wide and shorter than the label: only its own rows are made opaque.
TEST_F(UpdateNotice, ShortIconKeepsTheLabelInsideItsRows) {
    // The minor label covers rows 18 to 30, but this icon ends at row 19, so two rows of the label
    // remain. Column 1 is the label's first; column 0 keeps alpha 0.
    MakeIcon(32, 20, true);
    Result(Kind::MinorUpdate, u"x");
    Draw();
    EXPECT_EQ(255, Alpha(1, 19));
    EXPECT_EQ(0, Alpha(0, 19));
    EXPECT_EQ(0x3C3C3Cu, Pixel(30, 19));
}

// The drawing has to come first, because it paints the label into the icon that MakeIconEx then
// copies. Pixel (29, 26) is the label's last and (0, 0) lies outside it, so the two show that
// label and icon both arrive.
TEST_F(UpdateNotice, MakeIconExCopiesTheLabelledIconWithMagentaKey) {
    Result(Kind::MajorUpdate, u"Build 3");
    Settings("MsgBoxForMajorUpdate=false\n");
    Draw();
    Host::Surface* copy = Mmfs2_NewSurface();
    EXPECT_EQ(0, MakeIconEx(host_.Record(), copy, nullptr, nullptr, nullptr));
    EXPECT_EQ(32, Mmfs2_Width(copy));
    EXPECT_EQ(32, Mmfs2_Height(copy));
    EXPECT_EQ(0xFF00FFu, Mmfs2_TransparentColor(copy));
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(copy, 29, 26));
    EXPECT_EQ(kIconColour, Mmfs2_Pixel(copy, 0, 0));
    // The copy was made by the test, so the test deletes it; TearDown knows only the icon.
    Mmfs2_DeleteSurface(copy);
}

} // namespace
} // namespace UpdateTest
