// The table of saved objects both saved-property readers must answer alike
// (tests/fixtures/saved-properties/cases.json; the JavaScript reader runs it in
// tests/html5/saved_properties.test.mjs): Tarn::SavedProperties over every case, each
// answer and its log line. The objects the framework's builder makes are made here again,
// so the table's bytes cannot drift from it.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/json/json.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/saved_properties.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "tests/unit/properties/editdata_bytes.h"
#include "tests/unit/support/framework_definition.h"
#include "tests/unit/support/log_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kestrune::json_value;
using PropertiesTest::Bytes;
using TestSupport::TakeLogLines;

const std::string kTableDir = KESTRUNE_SOURCE_DIR "/tests/fixtures/saved-properties/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Text(const json_value& value) {
    return value.type == Kestrune::json_string
               ? std::string(value.u.string.ptr, value.u.string.length)
               : std::string();
}

// The case's edits, in order, on the object's bytes.
Bytes Edited(Bytes bytes, const json_value& edits) {
    for (uint32_t i = 0; i < edits.Count(); ++i) {
        const json_value& edit = edits[int32_t(i)];
        if (edit["cut"].type == Kestrune::json_integer) {
            bytes.resize(size_t(edit["cut"].u.integer));
            continue;
        }
        size_t at = size_t(edit["at"].u.integer);
        Bytes put;
        if (edit["u32"].type == Kestrune::json_integer)
            PropertiesTest::Append32(put, uint32_t(edit["u32"].u.integer));
        else if (edit["u16"].type == Kestrune::json_integer)
            PropertiesTest::Append16(put, uint16_t(edit["u16"].u.integer));
        else
            put = FromHex(Text(edit["hex"]));
        for (uint8_t b : put)
            bytes.at(at++) = b;
    }
    return bytes;
}

// A read's answer as the table writes it.
std::string Answered(const Tarn::SavedProperties& saved, const std::string& read,
                     const std::string& title) {
    char buffer[64];
    if (read == "Integer") return std::to_string(saved.Integer(title.c_str()));
    if (read == "Float") {
        std::snprintf(buffer, sizeof buffer, "%.9g", saved.Float(title.c_str()));
        return buffer;
    }
    if (read == "Text") return Kestrune::WideToUtf8(saved.Text(title.c_str()));
    if (read == "Checked") return saved.Checked(title.c_str()) ? "true" : "false";
    if (read == "ComboIndex") return std::to_string(saved.ComboIndex(title.c_str()));
    return "<no read " + read + ">";
}

std::string Expected(const json_value& answer) {
    char buffer[64];
    switch (answer.type) {
    case Kestrune::json_integer:
        return std::to_string(answer.u.integer);
    case Kestrune::json_double:
        std::snprintf(buffer, sizeof buffer, "%.9g", double(float(answer.u.dbl)));
        return buffer;
    case Kestrune::json_boolean:
        return answer.u.boolean ? "true" : "false";
    default:
        return Text(answer);
    }
}

class SavedPropertyCases : public TestSupport::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        const std::string text = ReadFile(kTableDir + "cases.json");
        char error[256] = {};
        table_ = Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
        ASSERT_NE(table_, nullptr) << error;
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        Kestrune::FreeJSON(table_);
    }
    void Install(const std::string& definition) {
        ASSERT_TRUE(TestSupport::InstallDefinition(sdk_, ReadFile(kTableDir + definition)));
        Kestrune::BuildPropertyDefinitions();
        Sim::ClearBoxes();
        Sim::ClearDebugLines();
    }
    // The builder's bytes for a new object of the definition in use.
    static Bytes Built() {
        void* handle = Kestrune::Properties::BuildEditData(nullptr);
        if (!handle) return {};
        const uint8_t* block = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
        Bytes bytes(block, block + Kestrune::LoadU32(block));
        Os::GlobalUnlockBlock(handle);
        Os::GlobalFreeBlock(handle);
        return bytes;
    }

    json_value* table_ = nullptr;
};

TEST_F(SavedPropertyCases, TheBuilderMakesTheTablesObjects) {
    const json_value& objects = (*table_)["objects"];
    int built = 0;
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        const json_value& object = *objects.u.object.values[i].value;
        if (!Kestrune::AsBoolean(object["builder"])) continue;
        Install(Text(object["definition"]));
        EXPECT_EQ(PropertiesTest::Hex(Built()), PropertiesTest::Hex(FromHex(Text(object["hex"]))))
            << objects.u.object.values[i].name;
        EXPECT_TRUE(Sim::Boxes().empty()) << objects.u.object.values[i].name;
        ++built;
    }
    EXPECT_GE(built, 2);
}

TEST_F(SavedPropertyCases, EachReadAnswersAsTheTableSays) {
    Install(Text((*table_)["definition"]));
    const json_value& cases = (*table_)["cases"];
    ASSERT_GT(cases.Count(), 0u);
    for (uint32_t i = 0; i < cases.Count(); ++i) {
        const json_value& c = cases[int32_t(i)];
        const std::string name = Text(c["name"]);
        const json_value& object = (*table_)["objects"][Text(c["object"]).c_str()];
        ASSERT_EQ(object.type, Kestrune::json_object) << name;
        const Bytes bytes = Edited(FromHex(Text(object["hex"])), c["edits"]);
        // The host always hands over a whole block; no bytes stands for no edPtr.
        const Tarn::SavedProperties saved(bytes.empty() ? nullptr : bytes.data());
        const json_value& reads = c["reads"];
        for (uint32_t r = 0; r < reads.Count(); ++r) {
            const json_value& read = reads[int32_t(r)];
            const std::string title = Text(read[1]);
            const std::string where = name + ": " + Text(read[0]) + "(\"" + title + "\")";
            EXPECT_EQ(Answered(saved, Text(read[0]), title), Expected(read[2])) << where;
            const std::string log = read.Count() > 3 ? Text(read[3]) : Text(c["log"]);
            const std::vector<std::string> lines = TakeLogLines();
            if (log.empty()) {
                EXPECT_TRUE(lines.empty()) << where << ": " << (lines.empty() ? "" : lines[0]);
            } else {
                EXPECT_EQ(lines.size(), 1u) << where;
                EXPECT_NE(lines.empty() ? std::string::npos : lines[0].find(log), std::string::npos)
                    << where << "\n  line: " << (lines.empty() ? "" : lines[0])
                    << "  wants: " << log;
            }
        }
    }
    EXPECT_TRUE(Sim::Boxes().empty()) << "no read shows a box";
}

} // namespace
