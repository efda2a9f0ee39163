// A host main record built by hand, with call-function calls recorded, and helpers to
// read the boxes the module showed.
#pragma once

#include "host/exports.h"
#include "platform/sim/sim_control.h"
#include "simhost/surfaces/sim_surfaces.h"
#include "tests/unit/support/box_texts.h"
#include "tests/unit/support/update_check_off.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EntryTest {

struct HostCall {
    void* edPtr;
    int32_t function;
};

inline std::vector<HostCall>& HostCalls() {
    static std::vector<HostCall> calls;
    return calls;
}

inline uint32_t KESTRUNE_STDCALL Version() {
    return 0x02050000 | 295;
}

inline intptr_t KESTRUNE_STDCALL CallFunction(void* edPtr, int32_t function, intptr_t, intptr_t,
                                              intptr_t) {
    HostCalls().push_back({edPtr, function});
    return function == Host::kCallIsUnicode ? 1 : 0;
}

enum class Mode { Editor, BuiltApp };

struct TestHost {
    SimSurfaces::ImageFilterService filters;
    Host::MainRecord record{};

    explicit TestHost(Mode mode = Mode::Editor, bool withFilters = true) {
        record.GetVersion = &Version;
        record.CallFunction = &CallFunction;
        if (mode == Mode::Editor) {
            record.MainWindow = reinterpret_cast<void*>(0x1234);
            record.Application = reinterpret_cast<void*>(0x5678);
        }
        record.ImageFilterService = withFilters ? &filters : nullptr;
    }
};

constexpr const char* kDefinitionBeside = "C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json";
constexpr const char* kIconBeside = "C:\\Fusion\\Extensions\\Unicode\\Quillmoth.png";

using TestSupport::BoxTexts;
using TestSupport::Narrow;

class EntryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        TestSupport::TurnOffUpdateCheck();
        HostCalls().clear();
        // What the system does when it maps the module.
        DllMain(Sim::kModule, 1, nullptr);
    }
    // As the host does before unloading: an update thread must not outlive the test's
    // static state.
    void TearDown() override { Free(nullptr); }
};

} // namespace EntryTest
