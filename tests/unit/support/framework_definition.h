// For tests of the framework without the module's exports: a bare framework object over a
// definition text the test writes, installed as the module's own.
#pragma once

#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/definition/language.h"
#include "framework/definition/language_testing.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TestSupport {

// A definition of one "UK English" block named Q, with "Properties": properties (a JSON
// text) unless properties is empty.
inline std::string DefinitionWithProperties(const std::string& properties) {
    std::string text = "{\"Identifier\": \"QMTH\", \"UK English\": {\"About\": {\"Name\": \"Q\"}";
    if (!properties.empty()) text += ", \"Properties\": " + properties;
    return text + "}}";
}

// Replaces sdk with a framework object over text and points Tarn::SDKPointer at it, with
// the language cache reset. False, after a test failure, when text does not parse (sdk is
// then empty and SDKPointer null).
inline bool InstallDefinition(std::unique_ptr<Tarn::SDK>& sdk, const std::string& text) {
    Tarn::SDKPointer = nullptr;
    sdk.reset();
    char error[256] = {};
    Kestrune::json_value* root = Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
    EXPECT_NE(root, nullptr) << error << "\n" << text;
    if (!root) return false;
    sdk.reset(new Tarn::SDK(root));
    Tarn::SDKPointer = sdk.get();
    Kestrune::ResetLanguageCache();
    return true;
}

// The start every framework test shares: the simulated OS as new and no language chosen
// before; afterwards no framework object left pointed at. Each test runs in a process of
// its own, but a test that loops over cases, or a fuzzer, meets the state again.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Sim::Reset();
        Kestrune::ResetLanguageCache();
    }
    void TearDown() override {
        Tarn::SDKPointer = nullptr;
        sdk_.reset();
        Kestrune::ResetLanguageCache();
    }

    std::unique_ptr<Tarn::SDK> sdk_;
};

} // namespace TestSupport
