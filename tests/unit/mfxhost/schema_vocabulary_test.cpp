// The definition schema says what the framework and the linter say: its type names are
// the framework's tables (each also in any letter case, as the framework compares them),
// and every key it offers is one the linter knows.
#include "framework/ace/ace_type_names.h"
#include "framework/json/json.h"
#include "framework/properties/property_types.h"
#include "tests/unit/mfxhost/mfxhost_process.h"

#include <string>
#include <vector>

namespace {

using Kestrune::json_value;
using MfxhostTest::ReadAll;

// Parses the definition schema from the source tree afresh for each test and keeps the tree in
// root_. One test walks the tree's definitions and compares their enums and patterns with the
// framework's own name tables. The other collects the schema's property keys, builds a definition
// that uses them and hands it to the linter as a separate command, so that a key added to the
// schema alone shows up as a failure.
class SchemaVocabulary : public MfxhostTest::CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        text_ = ReadAll(QUILLMOTH_SOURCE_DIR "/framework/definition/definition.schema.json");
        char error[256] = "";
        root_ = Kestrune::ParseJSON(text_.c_str(), text_.size(), error, sizeof error);
        // A fatal failure here makes googletest skip the test body, so the tests can dereference
        // root_ without checking it.
        ASSERT_NE(root_, nullptr) << error;
    }
    void TearDown() override {
        Kestrune::FreeJSON(root_);
        CommandTest::TearDown();
    }
    const json_value& Definition(const char* name) const { return (*root_)["definitions"][name]; }

    std::string text_;
    json_value* root_ = nullptr;
};

// Keeps the array's order, so comparing the result with a table also checks that both list the
// names in the same order.
std::vector<std::string> Texts(const json_value& array) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < array.Count(); ++i)
        texts.push_back(Kestrune::AsText(array[int32_t(i)]));
    return texts;
}

// Reads the object member of the value's union directly, so the argument has to be a JSON object.
std::vector<std::string> Keys(const json_value& object) {
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < object.Count(); ++i)
        keys.push_back(object.u.object.values[i].name);
    return keys;
}

// "[Tt][Ee][Xx][Tt]": a name in any letter case, as a pattern.
std::string AnyCase(const std::string& name) {
    std::string out;
    for (const char c : name) {
        // Bit 0x20 is what separates an ASCII capital from its small letter. Digits, spaces and
        // punctuation fall outside 'a' to 'z' and are copied without escaping: "Ab 2" becomes
        // "[Aa][Bb] 2".
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        out +=
            letter ? std::string("[") + char(c & ~0x20) + char(c | 0x20) + "]" : std::string(1, c);
    }
    return out;
}

// {"Ab", "C"} gives "^(?:[Aa][Bb]|[Cc])$". Without the group, ^ would bind to the first name only
// and $ to the last.
std::string AnyOfNames(const std::vector<std::string>& names) {
    std::string pattern = "^(?:";
    for (size_t i = 0; i < names.size(); ++i)
        pattern += (i ? "|" : "") + AnyCase(names[i]);
    return pattern + ")$";
}

// Taking the table by reference to an array lets the compiler deduce its length, so tables of
// different sizes need no count or end marker.
template <size_t N> std::vector<std::string> Names(const Kestrune::ACETypeName (&table)[N]) {
    std::vector<std::string> names;
    for (const auto& type : table)
        names.push_back(type.name);
    return names;
}

TEST_F(SchemaVocabulary, TypeNamesAreTheFrameworksTables) {
    std::vector<std::string> properties;
    // Codes without a name are skipped, and so are names that begin with '!', which the framework
    // rejects as reserved. The null test has to come before the look at name[0].
    for (uint32_t code = 0; code < Kestrune::kPropertyTypeCount; ++code)
        if (const char* name = Kestrune::PropertyTypeName(code); name && name[0] != '!')
            properties.push_back(name);
    const struct {
        const char* definition;
        std::vector<std::string> names;
        bool custom; // a third alternative: "Custom" and anything after it
    } cases[] = {
        {"paramType", Names(Kestrune::kParamTypes), true},
        {"expParamType", Names(Kestrune::kExpParamTypes), false},
        {"expReturnType", Names(Kestrune::kExpReturnTypes), false},
        {"propertyType", properties, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        const json_value& anyOf = Definition(c.definition)["anyOf"];
        // The count is asserted first because the checks below index the alternatives: the exact
        // names, the same names in any case and, for some, the custom prefix.
        ASSERT_EQ(anyOf.Count(), c.custom ? 3u : 2u);
        EXPECT_EQ(Texts(anyOf[0]["enum"]), c.names);
        EXPECT_EQ(std::string(Kestrune::AsText(anyOf[1]["pattern"])), AnyOfNames(c.names));
        if (c.custom) {
            // This pattern has no closing $, so any text may follow the prefix.
            EXPECT_EQ(std::string(Kestrune::AsText(anyOf[2]["pattern"])),
                      "^" + AnyCase(Kestrune::kCustomParamPrefix));
        }
    }
}

// A definition that uses every key the schema offers, each where the schema offers it,
// draws no "unknown key" from the linter.
TEST_F(SchemaVocabulary, EveryKeyOfTheSchemaIsKnownToTheLinter) {
    // Gives every key the value null: {"a", "b"} becomes {"a": null, "b": null}. The test is about
    // key names, so the values need not be valid.
    auto object = [](const std::vector<std::string>& keys) {
        std::string out = "{";
        for (size_t i = 0; i < keys.size(); ++i)
            out += (i ? ", \"" : "\"") + keys[i] + "\": null";
        return out + "}";
    };
    std::vector<std::string> top = Keys((*root_)["properties"]);
    const json_value& language = Definition("language")["properties"];
    std::string block = "{";
    for (const std::string& key : Keys(language)) {
        const char* k = key.c_str();
        // The sections with keys of their own get one object holding all of them. Any other
        // language key gets an empty array.
        const std::string value =
            key == "About"        ? object(Keys(language["About"]["properties"]))
            : key == "Actions"    ? "[" + object(Keys(Definition("action")["properties"])) + "]"
            : key == "Conditions" ? "[" + object(Keys(Definition("condition")["properties"])) + "]"
            : key == "Expressions"
                ? "[" + object(Keys(Definition("expression")["properties"])) + "]"
            : key == "Properties" ? "[" + object(Keys(Definition("property")["properties"])) + "]"
                                  : std::string("[]");
        // The block already holds its opening brace, so a size above 1 means that a key came
        // before and a comma is due.
        block += std::string(block.size() > 1 ? ", \"" : "\"") + k + "\": " + value;
    }
    block += "}";
    std::string definition = "{";
    // The trailing comma is right after every key, because the language block always follows.
    for (const std::string& key : top)
        definition += "\"" + key + "\": \"TEST\", ";
    definition += "\"UK English\": " + block + "}";
    // Guards against an empty key list, with which the search for "unknown key" would prove
    // nothing.
    ASSERT_GE(top.size(), 3u);

    const std::string file = Write("every_key.json", definition);
    const MfxhostTest::Result result = Run("lint " + file);
    EXPECT_EQ(result.out.find("unknown key"), std::string::npos) << result.out;
    // The keys were all seen: the definition draws other findings (null values).
    EXPECT_NE(result.out.find("Properties[0]"), std::string::npos) << result.out;
}

} // namespace
