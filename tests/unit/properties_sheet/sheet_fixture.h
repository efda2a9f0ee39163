// The linked module driven through its exports by the simulated host, with an optional
// definition beside the module, a new object made by CreateObject, and the boxes as
// "title | text" lines.
#pragma once

#include "../properties/properties_fixture.h"

#include "framework/base/module_state.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/prop_values.h"
#include "platform/sim/sim_control.h"
#include "simhost/module_exports.h"
#include "simhost/sim_host.h"
#include "simhost/sim_property_sheet.h"
#include "tests/unit/support/update_check_off.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace SheetTest {

using PropertiesTest::Bytes;
using PropertiesTest::Hex;

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SimHostLinkedModule);
        Sim::Reset();
        TestSupport::TurnOffUpdateCheck();
        ASSERT_TRUE(exports.Load(ModuleExports::DefaultPath()));
    }
    void TearDown() override {
        if (host && exports.Free) exports.Free(host->Record());
    }

    // properties: the JSON of a "Properties" array put beside the module; empty: the
    // embedded definition.
    void Start(const std::string& properties = "", SimHostOptions options = SimHostOptions()) {
        if (!properties.empty())
            Sim::SetFile("C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json",
                         "{\"Identifier\": \"QMTH\", \"UK English\": {\"About\": {\"Name\": "
                         "\"Quillmoth\"}, \"Properties\": " +
                             properties + "}}");
        host.reset(new SimHost(options));
        ASSERT_EQ(0, exports.Initialize(host->Record(), host->QuietFlag()));
        Sim::ClearBoxes();
    }

    // A new object made the way the editor makes one.
    void* NewObject() {
        Host::RunObjectInfo info{};
        exports.GetRunObjectInfos(host->Record(), &info);
        void* edPtr = host->NewEditData(info.EditDataSize);
        EXPECT_EQ(0, exports.CreateObject(host->Record(), nullptr, edPtr));
        Sim::ClearBoxes();
        host->ClearCalls();
        return host->CurrentEditData(edPtr);
    }

    Bytes BytesOf(void* edPtr) const {
        const uint8_t* p = static_cast<const uint8_t*>(edPtr);
        return Bytes(p, p + host->EditDataSize(edPtr));
    }
    void Put(void* edPtr, const Bytes& bytes) const {
        ASSERT_EQ(host->EditDataSize(edPtr), bytes.size());
        std::memcpy(edPtr, bytes.data(), bytes.size());
    }

    std::vector<std::string> Boxes() const { return PropertiesTest::BoxLines(); }

    // What GetPropValue answers, as the sheet shows it ("<none>" for null), released.
    std::string Value(void* edPtr, uint32_t id) {
        Host::PropValue* value = exports.GetPropValue(host->Record(), edPtr, id);
        SimPropertyRow row;
        const std::string text = DescribePropValue(value, row);
        if (value) value->table->Release(value);
        return text;
    }

    ModuleExports exports;
    std::unique_ptr<SimHost> host;
};

} // namespace SheetTest
