// The module linked in, initialised by the simulated host in built-application mode or
// another (optionally over a definition placed beside the module), a frame of the simulated
// run-time host, and helpers for the boxes and debugger lines the module left.
#pragma once

#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "host/exports.h"
#include "platform/sim/sim_control.h"
#include "simhost/module_exports.h"
#include "simhost/run_host.h"
#include "simhost/sim_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace RuntimeTest {

constexpr const char* kDefinitionBeside = "C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json";
constexpr const char* kSettingsFile = "C:\\Fusion\\Extensions\\Kestrune.ini";

inline std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::string Utf8(const char16_t* text) {
    return text ? Utf8(std::u16string(text)) : std::string("(null)");
}

// "title|text" of every box since the last call, the common title suffix dropped.
inline std::vector<std::string> TakeBoxes() {
    std::vector<std::string> out;
    const std::string suffix = " - Quillmoth";
    for (const Sim::BoxRecord& box : Sim::Boxes()) {
        std::string title = Utf8(box.title);
        if (title.size() >= suffix.size() &&
            title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0)
            title.resize(title.size() - suffix.size());
        out.push_back(title + "|" + Utf8(box.text));
    }
    Sim::ClearBoxes();
    return out;
}

// Debugger lines since the last call.
inline std::vector<std::string> TakeLogLines() {
    std::vector<std::string> out;
    for (const Sim::DebugLine& line : Sim::DebugLines())
        out.push_back(line.wide ? Utf8(line.text16) : line.text8);
    Sim::ClearDebugLines();
    return out;
}

class RunFixture : public ::testing::Test {
  protected:
    // definition: JSON placed beside the module, or empty for the embedded one.
    void Start(const std::string& definition = "", intptr_t answer112 = 1,
               SimHostMode mode = SimHostMode::BuiltApp) {
        ASSERT_TRUE(SimHostLinkedModule);
        Sim::Reset();
        if (!definition.empty()) Sim::SetFile(kDefinitionBeside, definition);
        if (!settings.empty()) Sim::SetFile(kSettingsFile, settings);
        SimHostOptions options;
        options.mode = mode;
        options.answer112 = answer112;
        host = std::make_unique<SimHost>(options);
        ASSERT_TRUE(module.Load(ModuleExports::DefaultPath()));
        ASSERT_EQ(0, module.Initialize(host->Record(), host->QuietFlag()));
        ASSERT_EQ(1, module.GetRunObjectInfos(host->Record(), &info));
        run = std::make_unique<SimRun>(host->Record());
        rd = run->NewRunData(info.ObjectFlags);
        TakeBoxes();
        TakeLogLines();
    }
    void TearDown() override {
        if (module.Free && host) module.Free(host->Record());
    }

    // Kestrune.ini's text for the next Start; empty: no settings file.
    std::string settings;
    ModuleExports module;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<SimRun> run;
    Host::RunObjectInfo info{};
    Host::RunData* rd = nullptr;
};

} // namespace RuntimeTest
