// Shared setup of the A/C/E tests: a bare framework object over a definition, a host
// main record that passes the compatibility check, and readers for what was built.
#pragma once

#include "tests/support/failing_new.h"
#include "framework/ace/ace_records.h"
#include "framework/ace/editor_menus.h"
#include "framework/ace/editor_menus_testing.h"
#include "framework/base/paths.h"
#include "framework/base/environment_testing.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/definition/language.h"
#include "framework/definition/language_testing.h"
#include "host/exports.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern const unsigned char EmbeddedDefinition[];
extern const unsigned int EmbeddedDefinitionSize;

namespace AceTest {

// Fusion 2.5, build 295.
inline uint32_t KESTRUNE_STDCALL CompatibleVersion() {
    return 0x02050127;
}
// The same host with the "incompatible" edition bit set.
inline uint32_t KESTRUNE_STDCALL IncompatibleVersion() {
    return 0x0205C127;
}

inline std::u16string U16(const char* utf8) {
    std::u16string out;
    for (; *utf8; ++utf8)
        out += static_cast<char16_t>(static_cast<unsigned char>(*utf8));
    return out;
}

// Boxes shown so far, as "title|text" (title without the common suffix).
inline std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> out;
    const std::u16string suffix = u" - Quillmoth";
    for (const Sim::BoxRecord& box : Sim::Boxes()) {
        std::u16string title = box.title;
        if (title.size() >= suffix.size() &&
            title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
            title.resize(title.size() - suffix.size());
        out.push_back(title + u"|" + box.text);
    }
    return out;
}

class AceDefinition : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        Kestrune::ResetEnvironmentCaches();
        Kestrune::ResetLanguageCache();
        Kestrune::ResetStoredMenus();
        Kestrune::RunMode = Kestrune::RunModes::BuiltApp;
        record_ = {};
        record_.GetVersion = &CompatibleVersion;
        record_.Application = &record_; // an application is open
    }
    void TearDown() override {
        Tarn::SDKPointer = nullptr;
        sdk_.reset();
        Kestrune::ResetStoredMenus();
    }

    // Parses text as the definition and makes it the framework object's tree.
    void Load(const std::string& text) {
        char error[256] = {};
        Kestrune::json_value* root =
            Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
        ASSERT_NE(root, nullptr) << error;
        Tarn::SDKPointer = nullptr;
        sdk_ = std::make_unique<Tarn::SDK>(root);
        Tarn::SDKPointer = sdk_.get();
        Kestrune::ResetLanguageCache();
        Sim::ClearBoxes();
    }
    // The definition the build embeds (extensions/quillmoth/Quillmoth.json).
    void LoadReal() {
        Load(
            std::string(reinterpret_cast<const char*>(EmbeddedDefinition), EmbeddedDefinitionSize));
    }
    // A definition holding one language block with these members (JSON text).
    void LoadBlock(const std::string& members) {
        Load("{\"Identifier\": \"TEST\", \"Dependencies\": \"\", \"UK English\": {"
             "\"About\": {\"Name\": \"Test\"}, " +
             members + "}}");
    }

    // Builds every record the kinds' arrays ask for, as the framework construction does.
    void BuildAllRecords() {
        const Kestrune::json_value& language = Kestrune::CurrentLanguage();
        for (uint32_t i = 0; i < language["Actions"].Count(); ++i)
            Kestrune::AddActionInfo(*sdk_);
        for (uint32_t i = 0; i < language["Conditions"].Count(); ++i)
            Kestrune::AddConditionInfo(*sdk_);
        for (uint32_t i = 0; i < language["Expressions"].Count(); ++i)
            Kestrune::AddExpressionInfo(*sdk_);
    }

    // A record's 16-bit words, from the float-flag word to the last parameter ID.
    static std::vector<uint16_t> Words(const uint16_t* record) {
        const size_t count = record[Kestrune::kRecordCountWord];
        return std::vector<uint16_t>(record, record + 4 + 2 * count);
    }

    Host::MainRecord record_{};
    std::unique_ptr<Tarn::SDK> sdk_;
};

// A menu as text: one line per position, nested positions indented by two spaces.
// "---" a separator, "[label]" a submenu, "id label" an item, "(grey)" when greyed.
inline std::string DumpMenu(Os::Menu* menu, int depth = 0) {
    std::string out;
    const int32_t count = Os::MenuItemCount(menu);
    for (int32_t i = 0; i < count; ++i) {
        char16_t label[512] = {};
        Os::MenuString(menu, i, label, 512);
        std::string narrow;
        for (const char16_t* p = label; *p; ++p)
            narrow += *p < 0x80 ? static_cast<char>(*p) : '?';
        out += std::string(2 * depth, ' ');
        const uint32_t id = Os::MenuItemId(menu, i);
        if (id == 0) {
            out += "---\n";
        } else if (id == Os::kMenuNoItem) {
            out += "[" + narrow + "]\n" + DumpMenu(Os::SubMenu(menu, i), depth + 1);
        } else {
            out += std::to_string(id) + " " + narrow;
            if (Os::MenuState(menu, i) & Os::kMenuGrayed) out += " (grey)";
            out += "\n";
        }
    }
    return out;
}

} // namespace AceTest
