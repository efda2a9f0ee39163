// The upgrade report: every value of "SmartPropertiesUpgradeBox", with and without reset
// properties, with the host's marker value changed and not.
#include "framework/base/module_state.h"
#include "framework/properties/upgrade_report.h"
#include "framework/properties/upgrade_testing.h"
#include "framework/base/settings.h"
#include "framework/base/settings_testing.h"
#include "host/exports.h"
#include "platform/os.h"
#include "simhost/sim_editor_services.h"
#include "tests/unit/upgrade/upgrade_fixture.h"

namespace {

using namespace UpgradeTest;

// Has to be beside the module that SetUp installs as ModuleHandle, because that is where the
// settings are looked for.
const char kIniPath[] = "C:\\Fusion\\Extensions\\Kestrune.ini";

// What the user sees: '-' nothing, 'A' the upgraded-all box, 'C' the copied box; an 'E'
// in front for the INI error box.
struct ReportCase {
    const char* setting; // null: no setting at all
    const char* nothingResetChanged;
    const char* nothingResetSame; // the marker did not change
    const char* resetChanged;
    const char* resetSame;
};

// The "once" forms differ from the plain ones only in the columns where the marker is the same. A
// missing or empty setting acts like "for reset only, once", and so does an invalid one after its
// error box, hence "EC". Matching is exact, so "Always" is invalid.
const ReportCase kCases[] = {
    {"always", "A", "A", "C", "C"},         {"always, once", "A", "-", "C", "-"},
    {"for reset only", "-", "-", "C", "C"}, {"for reset only, once", "-", "-", "C", "-"},
    {nullptr, "-", "-", "C", "-"},          {"", "-", "-", "C", "-"},
    {"never", "-", "-", "-", "-"},          {"never, once", "E-", "E-", "EC", "E-"},
    {"Always", "E-", "E-", "EC", "E-"},     {"sometimes", "E-", "E-", "EC", "E-"},
    {", once", "E-", "E-", "EC", "E-"},
};

// Drives ReportUpgrade with a chosen INI setting, marker and reset count, then reads the simulated
// message boxes back. Report runs one table row from a clean state and Shown shortens the boxes to
// the table's letters; the other tests compare the texts themselves.
class UpgradeReport : public DefinitionFixture {
  protected:
    std::string Shown() {
        std::string out;
        for (const Sim::BoxRecord& box : Sim::Boxes()) {
            const std::string title = Narrow(box.title);
            // Told apart by title, since the error box has its own. An unknown box becomes '?',
            // which no row expects, so it fails the comparison instead of being lost.
            if (title == "Kestrune INI error - Quillmoth")
                out += 'E';
            else if (Narrow(box.text).find("Successfully upgraded all") == 0)
                out += 'A';
            else if (Narrow(box.text).find("Successfully copied") == 0)
                out += 'C';
            else
                out += '?';
        }
        // A '-' is added when no report box was shown, so no boxes gives "-" and an error box
        // alone gives "E-".
        return out.empty() || out == "E" ? out + "-" : out;
    }
    std::string Report(const ReportCase& c, bool reset, bool markerChanged) {
        Sim::Reset();
        // The settings are cached, so without this a row would be judged by the setting of the row
        // before it.
        Kestrune::ResetSettingsCache();
        Sim::ClearBoxes();
        if (c.setting)
            Sim::SetFile(kIniPath, std::string("SmartPropertiesUpgradeBox=") + c.setting + "\n");
        // The record's marker is set to 1 below, so a last marker of 0 counts as changed and 1 as
        // the same.
        Kestrune::SetLastUpgradeMarkerForTests(markerChanged ? 0 : 1);
        host_.Record()->Marker = 1;
        Kestrune::ReportUpgrade(host_.Record(), 3, u"Quillmoth", 1, reset ? 1 : 0,
                                reset ? "\xE2\x80\xA2 A\n" : "");
        return Shown();
    }
    SimHost host_;
};

TEST_F(UpgradeReport, EverySettingAsTheTableSays) {
    for (const ReportCase& c : kCases) {
        const std::string name = c.setting ? std::string("\"") + c.setting + "\"" : "no setting";
        EXPECT_EQ(Report(c, false, true), c.nothingResetChanged) << name << ", nothing reset";
        EXPECT_EQ(Report(c, false, false), c.nothingResetSame) << name << ", nothing reset, same";
        EXPECT_EQ(Report(c, true, true), c.resetChanged) << name << ", reset";
        EXPECT_EQ(Report(c, true, false), c.resetSame) << name << ", reset, same marker";
    }
}

TEST_F(UpgradeReport, TheBoxTexts) {
    // With "always" the marker does not matter, so all three calls below show a box although the
    // marker stays 9.
    Sim::SetFile(kIniPath, "SmartPropertiesUpgradeBox=always\n");
    host_.Record()->Marker = 9;
    Kestrune::ReportUpgrade(host_.Record(), 3, u"Clip (Quillmoth)", 1, 0, "");
    // The copied count is the total less the resets: 3 - 2 = 1 here and 3 - 1 = 2 in the next
    // call. The list's final newline does not appear in the box.
    Kestrune::ReportUpgrade(host_.Record(), 3, u"Quillmoth", 1, 2,
                            "\xE2\x80\xA2 A\n\xE2\x80\xA2 B\n");
    Kestrune::ReportUpgrade(host_.Record(), 3, u"Quillmoth", 0, 1, "\xE2\x80\xA2 A\n");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Upgraded properties - Quillmoth | Successfully upgraded all 3 of Clip "
                           "(Quillmoth) object properties from ext version 1 to version 2.",
                           "Upgraded properties - Quillmoth | Successfully copied 1 of Quillmoth "
                           "object properties from ext version 1 to 2.\n\nAlso set 2 properties "
                           "to their default settings, namely:\n\xE2\x80\xA2 A\n\xE2\x80\xA2 B",
                           "Upgraded properties - Quillmoth | Successfully copied 2 of Quillmoth "
                           "object properties from ext version 0 to 2.\n\nAlso set 1 property to "
                           "their default settings, namely:\n\xE2\x80\xA2 A"}));
}

TEST_F(UpgradeReport, TheInvalidSettingIsNamedInTheErrorBox) {
    Sim::SetFile(kIniPath, "SmartPropertiesUpgradeBox=Never\n");
    // With nothing reset, the fallback for an invalid setting shows no report whatever the last
    // marker was, so the error box is the only one.
    Kestrune::ReportUpgrade(host_.Record(), 1, u"Quillmoth", 1, 0, "");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Kestrune INI error - Quillmoth | Couldn't understand "
                           "\"SmartPropertiesUpgradeBox\" setting of \"Never\". Valid values are "
                           "\"always\", \"always, once\", \"for reset only\", \"for reset only, "
                           "once\", and \"never\"."}));
}

TEST_F(UpgradeReport, MoreResetsThanPropertiesDoNotWrapTheCopiedCount) {
    // A property with a checkbox can give two reset lines.
    Sim::SetFile(kIniPath, "SmartPropertiesUpgradeBox=always\n");
    // 1 - 2 in unsigned 32-bit arithmetic would be 4294967295; the box has to say 0.
    Kestrune::ReportUpgrade(host_.Record(), 1, u"Quillmoth", 1, 2,
                            "\xE2\x80\xA2 A\n\xE2\x80\xA2 A\n");
    // Stops the test here if no box was shown, because the next line indexes the first one.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Successfully copied 0 of"), std::string::npos) << Boxes()[0];
}

TEST_F(UpgradeReport, AVeryLongResetListStillFitsTheBox) {
    Sim::SetFile(kIniPath, "SmartPropertiesUpgradeBox=always\n");
    std::string list;
    // Each line has 19 characters plus its digits, so the whole list is 21890 characters long.
    for (int i = 0; i < 1000; ++i)
        list += "\xE2\x80\xA2 Property number " + std::to_string(i) + "\n";
    Kestrune::ReportUpgrade(host_.Record(), 1000, u"Quillmoth", 1, 1000, list);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The count still names all 1000 resets. Only the list is shortened: it keeps its beginning
    // and ends with a note that there are more.
    EXPECT_NE(boxes[0].find("Also set 1000 properties"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("\xE2\x80\xA2 Property number 0\n"), std::string::npos);
    EXPECT_NE(boxes[0].find(" more"), std::string::npos);
    EXPECT_EQ(Sim::DebugBreakCount(), 0) << "the text fitted";
}

// Through the export: with "always, once", two objects upgraded under the same marker
// show one box; a new marker shows the next.
TEST_F(UpgradeReport, AlwaysOnceShowsOneBoxPerMarker) {
    Define(R"json([{"Type": "Editbox Number", "Title": "A", "DefaultState": 1}])json");
    Sim::SetFile(kIniPath, "SmartPropertiesUpgradeBox=always, once\n");
    SimEditorServices services(host_);
    Kestrune::SetLastUpgradeMarkerForTests(0);
    // A version 1 block of 24 bytes with extPrivateOffset 0 and preSmartSize 19, a size the
    // pre-smart reader refuses, so no old value is taken from it.
    const Bytes old = {24, 0, 0, 0, 24, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19, 0, 0, 0};
    // The last marker starts at 0, so the first 5 shows a box, the second 5 shows none and 6 shows
    // another: two in all.
    for (uint32_t marker : {5u, 5u, 6u}) {
        services.SetMarker(marker);
        // The export takes a pointer to writable data, so each round gets its own copy and starts
        // from the same bytes.
        Bytes copy = old;
        void* handle = UpdateEditStructure(host_.Record(), copy.data());
        ASSERT_NE(handle, nullptr);
        // The returned block belongs to the caller, which has to free it.
        Os::GlobalFreeBlock(handle);
    }
    EXPECT_EQ(Boxes().size(), 2u) << ::testing::PrintToString(Boxes());
}

} // namespace
