// A bare framework object over a definition whose one language block holds the given
// "Properties" (with its property table and hashes built), the simulated OS reset, and
// the message boxes as "title | text" lines.
#pragma once

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/language_testing.h"
#include "framework/properties/property_definitions.h"
#include "platform/sim/sim_control.h"
#include "tests/support/sample_properties.h"
#include "tests/unit/properties/editdata_bytes.h"
#include "tests/unit/support/framework_definition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PropertiesTest {

// Every box so far as "title | text", the title without its " - Quillmoth".
inline std::vector<std::string> BoxLines() {
    std::vector<std::string> out;
    const std::string suffix = " - Quillmoth";
    for (const Sim::BoxRecord& box : Sim::Boxes()) {
        std::string title = Kestrune::WideToUtf8(box.title);
        if (title.size() >= suffix.size() &&
            title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
            title.resize(title.size() - suffix.size());
        out.push_back(title + " | " + Kestrune::WideToUtf8(box.text));
    }
    return out;
}

class DefinitionTest : public TestSupport::FrameworkTest {
  protected:
    // properties: the JSON text after "Properties": , or empty for no such key.
    void Define(const std::string& properties, bool keepBoxes = false) {
        ASSERT_TRUE(TestSupport::InstallDefinition(
            sdk_, TestSupport::DefinitionWithProperties(properties)));
        Kestrune::BuildPropertyDefinitions();
        if (!keepBoxes) Sim::ClearBoxes();
    }

    std::vector<std::string> Boxes() const { return BoxLines(); }

    const Kestrune::HostPropertyEntry* Table() const { return sdk_->EdittimeProperties; }
    // Rows before the terminator.
    size_t Rows() const {
        size_t n = 0;
        while (Table()[n].propId || Table()[n].hostType)
            ++n;
        return n;
    }
};

inline std::string Narrow(const char16_t* text) {
    return text ? Kestrune::WideToUtf8(text, std::char_traits<char16_t>::length(text)) : "<null>";
}

} // namespace PropertiesTest
