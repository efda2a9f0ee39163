// Kestrune.ini: where it is looked for, how lines are matched, and how failures show.
#include "framework/base/paths.h"
#include "framework/base/environment_testing.h"
#include "framework/base/module_state.h"
#include "framework/base/settings.h"
#include "framework/base/settings_testing.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kestrune::ReadSetting;

// The module sits in Extensions\Unicode; the file belongs one folder up.
const char kIniPath[] = "C:\\Fusion\\Extensions\\Kestrune.ini";

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        // What DllMain would have recorded.
        Kestrune::ModuleHandle = Sim::kModule;
        Kestrune::ResetEnvironmentCaches();
        Kestrune::ResetSettingsCache();
    }
};

// Every line shape the reader must tell apart, in one file. The first line has no line
// feed before it and the last none after it.
const char kFile[] = "Languages=French;UK English\r\n"
                     "; Commented=yes\r\n"
                     "[Section]\r\n"
                     "Mid=Hidden=1\n"
                     "OneSpace = one\n"
                     "TwoSpaces  =  two\n"
                     "TwoBefore  =x\n"
                     "TwoAfter=  y\n"
                     "Spaced Key = k\n"
                     "Case=lower\n"
                     "Dup=first\n"
                     "Dup=second\n"
                     "Empty=\n"
                     "LoneCr=cr\rtail\n"
                     "Last=whole value";

struct LookupCase {
    const char* key;
    const char* value;
};

TEST_F(SettingsTest, LinesAreMatchedByKeyAtLineStart) {
    Sim::SetFile(kIniPath, kFile);
    const LookupCase cases[] = {
        {"Languages", "French;UK English"}, // first line; CR LF ends the value
        {"Commented", ""},                  // behind ";"
        {"; Commented", "yes"},             // the whole line start is the key
        {"Section", ""},
        {"Hidden", ""},         // only at the start of a line
        {"Mid", "Hidden=1"},    // the value keeps a later "="
        {"OneSpace", "one"},    // one space each side is dropped
        {"TwoSpaces", ""},      // a second space stays part of the key
        {"TwoSpaces ", " two"}, // ... and of the value
        {"TwoBefore", ""},
        {"TwoAfter", " y"},
        {"Spaced Key", "k"},
        {"Case", "lower"},
        {"case", ""}, // letter case counts
        {"CASE", ""},
        {"Dup", "first"},
        {"Empty", ""},
        {"LoneCr", "cr"},
        {"Last", "whole value"}, // no final line feed
        {"Missing", ""},
        {"", ""},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(ReadSetting(c.key), c.value) << "key \"" << c.key << "\"";
    EXPECT_TRUE(Sim::Boxes().empty());
}

TEST_F(SettingsTest, KeyLengthLimitsTheKey) {
    Sim::SetFile(kIniPath, "Case=lower\n");
    EXPECT_EQ(ReadSetting("CaseXYZ", 4), "lower");
    EXPECT_EQ(ReadSetting(nullptr, 0), "");
}

TEST_F(SettingsTest, FileIsReadOnceAndKeptForTheProcess) {
    Sim::SetFile(kIniPath, "Languages=French\n");
    EXPECT_EQ(ReadSetting("Languages"), "French");
    Sim::SetFile(kIniPath, "Languages=German\n");
    EXPECT_EQ(ReadSetting("Languages"), "French");
    Kestrune::ResetSettingsCache();
    EXPECT_EQ(ReadSetting("Languages"), "German");
}

TEST_F(SettingsTest, FileBesideTheUnicodeFolderIsUsed) {
    Sim::SetFile("C:\\Fusion\\Extensions\\Unicode\\Kestrune.ini", "Where=unicode\n");
    EXPECT_EQ(ReadSetting("Where"), "");

    struct Place {
        const char* module;
        const char* ini;
    };
    const Place places[] = {
        {"D:\\Tools\\Extensions\\unicode\\Quillmoth.mfx", "D:\\Tools\\Extensions\\Kestrune.ini"},
        {"D:\\Plain\\Quillmoth.mfx", "D:\\Plain\\Kestrune.ini"},
        {"D:\\Unicode\\Unicode\\Quillmoth.mfx", "D:\\Unicode\\Kestrune.ini"},
    };
    for (const Place& p : places) {
        Sim::Reset();
        Kestrune::ResetEnvironmentCaches();
        Kestrune::ResetSettingsCache();
        Sim::SetModulePath(Sim::kModule, std::string(p.module));
        Sim::SetFile(p.ini, "Where=here\n");
        EXPECT_EQ(ReadSetting("Where"), "here") << p.module;
    }
}

TEST_F(SettingsTest, UnknownModuleFolderMeansNoFile) {
    Sim::SetModulePathFailure(Sim::kModule, 126);
    Sim::SetFile("Kestrune.ini", "Where=current folder\n");
    EXPECT_EQ(ReadSetting("Where"), "");
    EXPECT_TRUE(Sim::Boxes().empty());
}

// How each way of not having a usable file is reported: once, on the first lookup.
struct FailureCase {
    const char* name;
    std::function<void()> arrange;
    const char16_t* text; // null: no box
};

TEST_F(SettingsTest, FailuresAreReportedOnceAndLeaveEveryKeyEmpty) {
    const FailureCase cases[] = {
        {"missing file", [] {}, nullptr},
        {"attributes: file not found", [] { Sim::SetAttributesError(kIniPath, 2); }, nullptr},
        {"attributes: path not found", [] { Sim::SetAttributesError(kIniPath, 3); },
         u"Error 3 opening Extensions\\Kestrune.ini."},
        {"folder in place of the file", [] { Sim::SetFolder(kIniPath); },
         u"Error 5 opening Extensions\\Kestrune.ini."},
        {"cannot be opened", [] { Sim::SetUnopenableFile(kIniPath, 13, 5); },
         u"Couldn't open Extensions\\Kestrune.ini, error 13."},
        {"empty file", [] { Sim::SetFile(kIniPath, ""); }, nullptr},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::Reset();
        Kestrune::ResetEnvironmentCaches();
        Kestrune::ResetSettingsCache();
        c.arrange();
        EXPECT_EQ(ReadSetting("Languages"), "");
        EXPECT_EQ(ReadSetting("Languages"), "");
        const std::vector<Sim::BoxRecord> boxes = Sim::Boxes();
        if (!c.text) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, u"Kestrune SDK error - Quillmoth");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].flags & 0xFFu, 0x10u);
    }
}

TEST_F(SettingsTest, ShortReadKeepsNothingOfThePartialFile) {
    Sim::SetShortReadFile(kIniPath, "Languages=French\nDup=x\n", 10);
    EXPECT_EQ(ReadSetting("Languages"), "");
    EXPECT_EQ(ReadSetting("Dup"), "");
    const std::vector<Sim::BoxRecord> boxes = Sim::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Kestrune SDK error - Quillmoth");
    // The sim's short read reports EIO (5) as the run-time would.
    EXPECT_EQ(boxes[0].text, u"Couldn't read Extensions\\Kestrune.ini file, error 5.");
}

// Two threads that both make their first lookup at once: one loads, the other waits
// for it, and both answer from the same text. A file that fails to read proves the
// single load: a second load would show a second box.
void LookUpFromTwoThreadsAtOnce(std::string results[2]) {
    std::atomic<int> ready{0};
    auto lookup = [&](int slot) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        results[slot] = ReadSetting("Languages");
    };
    std::thread a(lookup, 0), b(lookup, 1);
    a.join();
    b.join();
}

TEST_F(SettingsTest, ConcurrentFirstLookupsLoadTheFileOnce) {
    for (int round = 0; round < 200; ++round) {
        Sim::ClearBoxes();
        Kestrune::ResetSettingsCache();
        Sim::SetShortReadFile(kIniPath, "Languages=French\n", 4);
        std::string results[2];
        LookUpFromTwoThreadsAtOnce(results);
        ASSERT_EQ(Sim::Boxes().size(), 1u) << "round " << round;
        ASSERT_EQ(results[0], "");
        ASSERT_EQ(results[1], "");
    }
    for (int round = 0; round < 200; ++round) {
        Kestrune::ResetSettingsCache();
        Sim::SetFile(kIniPath, "Languages = French\n");
        std::string results[2];
        LookUpFromTwoThreadsAtOnce(results);
        ASSERT_EQ(results[0], "French") << "round " << round;
        ASSERT_EQ(results[1], "French") << "round " << round;
    }
}

} // namespace
