// The default value reader: each answer of its table, in the stored form, with the reset
// lines it records.
#include "properties_fixture.h"

#include "framework/properties/json_property_reader.h"

#include <cstring>

namespace {

using namespace PropertiesTest;
using namespace Kestrune::Properties;

// Drives the default value reader directly, without the chain around it. Start defines a list and
// initialises the reader with context_; Read and ReadCheckbox then turn one answer into a short
// text that a test can compare. The reader records its resets in the context it was initialised
// with, so context_ is a member that outlives the single calls.
class DefaultReader : public DefinitionTest {
  protected:
    // Defines the list and initialises the reader over it.
    int32_t Start(const std::string& properties) {
        Define(properties);
        // A fresh context drops the reset count and list of an earlier case.
        context_ = UpgradeContext();
        // Set after Define, so that the context points at the list just defined.
        context_.jsonProperties = &Kestrune::CurrentProperties();
        ReaderResult result;
        reader().Initialise(context_, result);
        return result.kind;
    }
    // Initialise and the later reads go through separate calls of this function and rely on
    // reaching the same reader object.
    JSONPropertyReader& reader() { return TheJSONPropertyReader(); }

    // "kind size bytes" of one ReadProperty answer (the error text for an Error).
    std::string Read(uint32_t index) {
        ReaderResult result;
        reader().ReadProperty(index, result);
        // Found prints as 1 and Error as 3. Other kinds appear as the bare number, such as 2 for a
        // property that the reader leaves to others.
        std::string out = std::to_string(result.kind);
        if (result.kind == Error) {
            out += " " + Kestrune::WideToUtf8(std::u16string(result.ErrorText()));
        } else if (result.kind == Found) {
            out += " " + std::to_string(result.size);
            if (result.size)
                out += " " + Hex(static_cast<const uint8_t*>(result.data), result.size);
            // A state of -1 means none was given and is left out of the text.
            if (result.checkbox != -1) out += " checkbox " + std::to_string(result.checkbox);
        }
        // The bytes are already in the text as hex, so the data can be released here.
        result.ReleaseData();
        return out;
    }
    std::string ReadCheckbox(uint32_t index) {
        ReaderResult result;
        reader().ReadPropertyCheckbox(index, result);
        std::string out = std::to_string(result.kind);
        if (result.kind == Error)
            out += " " + Kestrune::WideToUtf8(std::u16string(result.ErrorText()));
        else if (result.kind == Found)
            out += " checkbox " + std::to_string(result.checkbox);
        return out;
    }

    UpgradeContext context_;
};

TEST_F(DefaultReader, AnswersEachTypeInItsStoredForm) {
    // Each entry is tried as a list of its own. The number cases sit at the edges of the type:
    // -2147483648 still fits, 3000000000 does not, 5.0 is no integer for a number box and 5 is no
    // float for a float box.
    struct Case {
        const char* entry;
        // Size parts are cut toward zero: 10.7 gives 0A and -3.2 gives FD FF FF FF, which is -3.
        // Changing the case touches ASCII letters only, so the two bytes of é (C3 A9) stay as they
        // are.
        std::string answer; // kind, size, bytes
        // A value taken from the defaults counts as one reset. A Checkbox or Group entry answers
        // an empty value and counts none here.
        int32_t resets;
    } cases[] = {
        {R"({"Type": "Editbox Number", "Title": "n", "DefaultState": -2147483648})",
         "1 4 00 00 00 80", 1},
        {R"({"Type": "Editbox Number", "Title": "n", "DefaultState": 3000000000})",
         "3 JSONPropertyReader: JSON item n, ID 0, language UK English has default value that "
         "can't be stored in 32-bit int (value is 3000000000).",
         0},
        {R"({"Type": "Editbox Number", "Title": "n", "DefaultState": 5.0})",
         "3 JSONPropertyReader: JSON item n, ID 0, language UK English has no default value.", 0},
        {R"({"Type": "Color", "Title": "c", "DefaultState": 255})", "1 4 FF 00 00 00", 1},
        {R"({"Type": "Editbox Float", "Title": "f", "DefaultState": 5})",
         "3 JSONPropertyReader: JSON item f, ID 0, language UK English has no default value.", 0},
        {R"({"Type": "Edit spin float", "Title": "f", "DefaultState": 1.5})", "1 4 00 00 C0 3F", 1},
        {R"({"Type": "Size", "Title": "s", "DefaultState": [10.7, -3.2]})",
         "1 8 0A 00 00 00 FD FF FF FF", 1},
        {R"({"Type": "Size", "Title": "s", "DefaultState": [1, 2, 3]})", "4", 0},
        {R"({"Type": "Size", "Title": "s"})", "4", 0},
        {R"({"Type": "Editbox String", "Title": "t", "DefaultState": "MiXed é", "Case": "upper"})",
         "1 8 4D 49 58 45 44 20 C3 A9", 1},
        {R"({"Type": "Editbox String", "Title": "t", "DefaultState": "MiXed", "Case": "LOWER"})",
         "1 5 6D 69 78 65 64", 1},
        {R"({"Type": "Editbox File", "Title": "t"})", "1 0", 1},
        {R"({"Type": "URL button", "Title": "u", "DefaultState": "ab"})", "1 2 61 62", 1},
        {R"({"Type": "Combo Box", "Title": "c", "DefaultState": "Two", "Items": ["One", "Two"]})",
         "1 3 54 77 6F", 1},
        {R"({"Type": "Combo Box", "Title": "c", "Items": ["One"]})", "1 0", 1},
        {R"({"Type": "Combo Box Icons", "Title": "c", "DefaultState": "One"})", "2", 0},
        {R"({"Type": "Image List", "Title": "i"})", "1 2 00 00", 1},
        {R"({"Type": "Image List", "Title": "i", "DefaultState": []})",
         "3 JSONPropertyReader: JSON item i, ID 0, language UK English has a default value, and "
         "shouldn't have one.",
         0},
        {R"({"Type": "Checkbox", "Title": "k", "DefaultState": true})", "1 0", 0},
        {R"({"Type": "Group", "Title": "g"})", "1 0", 0},
        {R"({"Type": "Custom thing", "Title": "x"})", "2", 0},
        {R"({"Type": "Font", "Title": "x"})", "2", 0},
        {R"({"Type": "Nonsense", "Title": "x"})", "2", 0},
        {R"("just a string")",
         "3 JSDNPropertyReader: Index 0 is not a json_object (but within Properties array)", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Start(std::string("[") + c.entry + "]"), Found) << c.entry;
        // The index is always 0, because each list holds a single entry.
        EXPECT_EQ(Read(0), c.answer) << c.entry;
        EXPECT_EQ(context_.resetCount, c.resets) << c.entry;
    }
}

TEST_F(DefaultReader, AnIndexPastTheEndIsAnError) {
    ASSERT_EQ(Start(R"([{"Type": "Checkbox", "Title": "k", "DefaultState": true}])"), Found);
    // Both read functions check the index for themselves, and their messages differ at the end, so
    // each text is compared in full.
    EXPECT_EQ(Read(1),
              "3 JSONPropertyReader: no JSON item for property 1, only 1 items are stored");
    EXPECT_EQ(ReadCheckbox(1),
              "3 JSONPropertyReader: no JSON item for property 1, only 1 items are stored.\n");
}

TEST_F(DefaultReader, ALongTextDefaultIsStoredWhole) {
    // The 4096-byte limit would exclude the reader and leave this and every later property
    // without a value, so that the object could not be made at all.
    const std::string text(5000, 'x');
    // The combo box default is not among its Items and is still stored whole; the reader does not
    // check it against the list.
    ASSERT_EQ(Start(R"([{"Type": "Editbox String", "Title": "t", "DefaultState": ")" + text +
                    R"("}, {"Type": "Combo Box", "Title": "c", "Items": ["a"], "DefaultState": ")" +
                    text + R"("}, {"Type": "Edit spin", "Title": "s", "DefaultState": 7}])"),
              Found);
    ReaderResult result;
    reader().ReadProperty(0, result);
    ASSERT_EQ(result.kind, Found);
    EXPECT_EQ(result.size, 5000u);
    // The same result object is used for the next read, so its data is released and its fields are
    // reset first.
    result.ReleaseData();
    result.Reset();
    reader().ReadProperty(1, result);
    ASSERT_EQ(result.kind, Found);
    EXPECT_EQ(result.size, 5000u);
    // Reading the property after the two long texts shows that the reader is still taking part.
    EXPECT_EQ(Read(2), "1 4 07 00 00 00");
}

TEST_F(DefaultReader, CheckboxStatesAndTheResetList) {
    ASSERT_EQ(Start(R"([{"Type": "Checkbox", "Title": "On", "DefaultState": true},
                        {"Type": "Checkbox", "Title": "Bad", "DefaultState": 1},
                        {"Type": "Edit spin", "Title": "Both", "DefaultState": 3,
                         "CheckboxDefaultState": false},
                        {"Type": "Edit spin", "DefaultState": 4, "CheckboxDefaultState": "yes"},
                        {"Type": "Edit spin", "Title": "None", "DefaultState": 4}])"),
              Found);
    // Reading the value of a checkbox gives empty data and records no reset. The line for "On"
    // comes from the checkbox read that follows.
    EXPECT_EQ(Read(0), "1 0");
    EXPECT_EQ(ReadCheckbox(0), "1 checkbox 1");
    // 1 is a number, and only true or false is accepted as a state.
    EXPECT_EQ(ReadCheckbox(1), "3 JSONPropertyReader: DefaultState is not set for checkbox "
                               "property. Property Bad, ID 1 (language UK English). Erroring.\n");
    EXPECT_EQ(Read(2), "1 4 03 00 00 00");
    EXPECT_EQ(ReadCheckbox(2), "1 checkbox 0");
    // The key is there, so the property counts as having a checkbox, but "yes" is no usable state.
    // The untitled entry also shows the placeholder used for a missing title.
    EXPECT_EQ(ReadCheckbox(3),
              "3 JSONPropertyReader: the CheckboxDefaultState is not set for property with "
              "checkbox flag. Property <missing title>, ID 3 (language UK English). Erroring.\n");
    // With neither the Checkbox type nor a CheckboxDefaultState there is no state to give, so the
    // answer is 2 and not an error.
    EXPECT_EQ(ReadCheckbox(4), "2");
    // A checkbox-flagged property whose value and state both came from here: two lines.
    EXPECT_EQ(context_.resetCount, 3);
    // One line for On and two for Both; the failed and the passed-on reads add none. The three
    // escaped bytes are the UTF-8 form of a bullet.
    EXPECT_EQ(context_.resetList, "\xE2\x80\xA2 On\n\xE2\x80\xA2 Both\n\xE2\x80\xA2 Both\n");
}

TEST_F(DefaultReader, InitialiseTakesAbsentPropertiesAndRefusesTooMany) {
    // A definition without properties is accepted, unlike one whose Properties has the wrong
    // shape.
    EXPECT_EQ(Start(""), Found);
    EXPECT_TRUE(Boxes().empty());

    std::string many = "[";
    // 1001 entries are refused with the same message as a value that is not an array.
    for (int i = 0; i < 1001; ++i)
        many += std::string(i ? "," : "") + R"({"Type": "Checkbox", "Title": "c"})";
    Define(many + "]");
    context_ = UpgradeContext();
    context_.jsonProperties = &Kestrune::CurrentProperties();
    ReaderResult result;
    reader().Initialise(context_, result);
    EXPECT_EQ(result.kind, Excluded);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Property error | JSONPropertyReader: Properties is "
                                       "the wrong type, expected an array.\n"});

    // An object in place of the array also excludes the reader.
    Define(R"({"Type": "Checkbox"})");
    context_.jsonProperties = &Kestrune::CurrentProperties();
    // Without the reset, the Excluded left from the first call could make the second check pass by
    // itself.
    result.Reset();
    reader().Initialise(context_, result);
    EXPECT_EQ(result.kind, Excluded);
}

TEST_F(DefaultReader, SetFoundReportsAnImpossibleCheckboxState) {
    ReaderResult result;
    // The states in use are -1, 0 and 1. Any other is reported, but the answer still counts as
    // Found.
    result.SetFound(nullptr, 0, nullptr, 2);
    EXPECT_EQ(result.kind, Found);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Checkbox error | Checkbox state of 2 is invalid."});
}

} // namespace
