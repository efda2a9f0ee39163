// mfxhost create, props, set and check, run as their own processes on files of each
// case: the dump and the file of a new object, the sheet, and edits written back.
#include "tests/unit/properties/editdata_bytes.h"

#include "tests/unit/mfxhost/mfxhost_process.h"

#include <string>

namespace {

using MfxhostTest::ReadAll;
using MfxhostTest::Result;

class PropertyCommands : public MfxhostTest::CommandTest {
  protected:
    // The mode is a built application: no update check runs in the background.
    Result Run(const std::string& arguments) const {
        // The base's Run is not virtual: this one hides it, so these tests get the option ahead of
        // the command name, as in "mfxhost --mode app create new.ed".
        return CommandTest::Run("--mode app " + arguments);
    }
};

std::string AsText(const PropertiesTest::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The new object is checked twice, as the file's exact bytes and as the printed dump. The figures
// agree with each other: 166 is 0xA6, stored low byte first as A6 00 00 00, and 0x22 has bits 1
// and 5 set, the two checkboxes that start ticked.
TEST_F(PropertyCommands, CreateDumpsAndWritesTheNewObject) {
    const Result result = Run("create " + Path("new.ed"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadAll(Path("new.ed")), AsText(PropertiesTest::OwnEditData()));
    for (const char* line :
         {"EDITDATA, 166 bytes\n", "  0000  A6 00 00 00", "extSizeBytes        166\n",
          "  0028  22                          checkboxBits        set: 1, 5\n",
          "Edit spin \"Operation Timeout (MS)\", 33 bytes, value 5000\n",
          "Checkbox \"Debug Mode\", 17 bytes, not checked\n"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    EXPECT_EQ(result.err, "");
}

// Each command is a process of its own, so an edit reaches the next one only through saved.ed. The
// last comparison therefore covers the set and the check together.
TEST_F(PropertyCommands, PropsSetAndCheckEditTheSavedFile) {
    const std::string file = Write("saved.ed", AsText(PropertiesTest::OwnEditData()));
    Result result = Run("props " + file);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "    == General ==   (Group, greyed)\n"
                          "[x] Require User Gesture   (Checkbox)\n"
                          "    Operation Timeout (MS)       5000   (Edit spin)\n"
                          "    == Advanced ==   (Group, greyed)\n"
                          "[ ] Debug Mode   (Checkbox)\n"
                          "[x] Block When Unfocused/Hidden   (Checkbox)\n");

    result = Run("set " + file + " \"Operation Timeout (MS)\" 7");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 5000 and 7 take the same room in the file, so its size stays at 166 bytes.
    EXPECT_EQ(result.out,
              "Operation Timeout (MS): 5000 -> 7\nwritten to " + file + " (166 bytes)\n");
    result = Run("check " + file + " \"Debug Mode\" on");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Properties count from 0 with the group headings included: 2 is Operation Timeout (MS), 4 is
    // the Debug Mode box just ticked, and 1 and 5 were ticked from the start. Comparing the whole
    // file also shows that no other byte changed.
    TestEditData::Block expected = PropertiesTest::OwnBlock();
    expected.entries[2].value = TestEditData::I32(7);
    expected.checked = {1, 4, 5};
    EXPECT_EQ(ReadAll(file), AsText(expected.Build()));
}

// Every command here gets the same --definition, because the file holds the two properties of
// d.json and the titles Name and Target are looked up there.
TEST_F(PropertyCommands, AGrowingTextAndADefinitionOfItsOwn) {
    const std::string definition =
        Write("d.json", R"({"Identifier": "QMTH", "UK English": {"About": {"Name": "Quillmoth"},
        "Properties": [{"Type": "Editbox String", "Title": "Name", "DefaultState": "ab"},
                       {"Type": "Combo Box", "Title": "Target",
                        "Items": ["Document", "Element by ID"], "DefaultState": "Document"}]}})");
    const std::string file = Path("d.ed");
    ASSERT_EQ(Run("create " + file + " --definition " + definition).exitCode, 0);
    const size_t before = ReadAll(file).size();
    Result result = Run("set " + file + " Name abc --definition " + definition);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // "ab" became "abc", so the file has to grow by exactly one byte; a value written into the old
    // space would leave the size as it was.
    EXPECT_EQ(ReadAll(file).size(), before + 1);
    result = Run("set " + file + " Target \"Element by ID\" --definition " + definition);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = Run("props " + file + " --definition " + definition);
    EXPECT_NE(result.out.find("\"abc\""), std::string::npos) << result.out;
    // Items count from 0, so the second one, "Element by ID", is shown as item 1.
    EXPECT_NE(result.out.find("\"Element by ID\" (item 1)"), std::string::npos) << result.out;
}

// A box while the object is made is a fault the user would see: exit 1, with the
// object still written as the module made it.
TEST_F(PropertyCommands, CreateAfterAnErrorBoxExitsWith1) {
    const std::string definition =
        Write("bad.json", R"({"Identifier": "QMTH", "UK English": {"About": {"Name": "Quillmoth"},
        "Properties": [{"Type": "Edit spin", "Title": "Start", "DefaultState": "12"}]}})");
    const Result result = Run("create " + Path("bad.ed") + " --definition " + definition);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("[message box, error icon] Property conversion error"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("mfxhost: the module showed 3 error or warning boxes"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(ReadAll(Path("bad.ed")).empty());
}

// The editor's spin and slider keep their value within the definition's range; set
// stores what the control would, and says so.
TEST_F(PropertyCommands, SetKeepsASpinWithinItsRange) {
    const std::string definition =
        Write("range.json", R"({"Identifier": "QMTH", "UK English": {"About": {"Name": "Quillmoth"},
        "Properties": [
          {"Type": "Edit spin", "Title": "Level", "DefaultState": 50, "Minimum": 1, "Maximum": 100},
          {"Type": "Edit slider", "Title": "Volume", "DefaultState": 5, "Minimum": 0, "Maximum": 10},
          {"Type": "Edit spin", "Title": "Free", "DefaultState": 0}]}})");
    const std::string file = Path("range.ed");
    ASSERT_EQ(Run("create " + file + " --definition " + definition).exitCode, 0);
    const struct {
        const char* title;
        const char* typed;
        const char* shown; // the sheet's value after the edit
        const char* warning;
    } cases[] = {
        {"Level", "500", "Level: 50 -> 100\n",
         "is outside the range 1 to 100 the sheet keeps; it stores 100"},
        {"Level", "-3", "Level: 100 -> 1\n",
         "is outside the range 1 to 100 the sheet keeps; it stores 1"},
        {"Level", "70", "Level: 1 -> 70\n", ""},
        {"Volume", "11", "Volume: 5 -> 10\n",
         "is outside the range 0 to 10 the sheet keeps; it stores 10"},
        {"Free", "500", "Free: 0 -> 500\n", ""}, // no range given: 0 to 0 keeps nothing
    };
    for (const auto& c : cases) {
        const Result result =
            Run("set " + file + " " + c.title + " " + c.typed + " --definition " + definition);
        EXPECT_EQ(result.exitCode, 0) << c.typed << "\n" << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.shown) << result.out;
        if (*c.warning)
            EXPECT_EQ(result.err, "mfxhost: warning: \"" + std::string(c.title) + "\": " + c.typed +
                                      " " + c.warning + "\n");
        else
            EXPECT_EQ(result.err, "") << c.typed;
    }
}

TEST_F(PropertyCommands, MistakesAreUsageErrors) {
    const std::string file = Write("saved.ed", AsText(PropertiesTest::OwnEditData()));
    // Exit code 2 is for a request that does not fit the command or the property, 1 for a saved
    // file that props cannot read. The message is looked for anywhere in the error text, so the
    // cases hold only its telling part.
    const struct {
        std::string arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"set " + file + " Nothing 1", 2, "no property is titled \"Nothing\""},
        {"set " + file + " \"Debug Mode\" 1", 2, "is a checkbox: use check"},
        {"set " + file + " \"Operation Timeout (MS)\" seven", 2, "is not a 32-bit integer"},
        {"check " + file + " \"Operation Timeout (MS)\" on", 2, "has no checkbox"},
        {"check " + file + " \"Debug Mode\" maybe", 2, "check needs FILE \"Title\" on|off"},
        {"props " + Path("missing.ed"), 1, "cannot read"},
        {"create", 2, "create needs one output file"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << result.err;
    }
    // The set and check cases share one saved file, so a single comparison after the loop shows
    // that none of the refused edits reached it.
    EXPECT_EQ(ReadAll(file), AsText(PropertiesTest::OwnEditData())) << "nothing was written";
}

} // namespace
