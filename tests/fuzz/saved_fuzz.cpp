// Fuzzes Tarn::SavedProperties: every read of every title of a two-language definition on
// an object that is either raw bytes or a block the builder wrote (in either language),
// then damaged. A finding is a sanitizer report (the object is allocated at exactly its
// extSizeBytes, so any read past it is one), a box, or a read that logs more than one line.
#include "framework/base/module_state.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/saved_properties.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "tests/fuzz/framework_harness.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Kestrune;
using FuzzHarness::Check;
using FuzzHarness::Input;

extern const char kHarnessName[] = "saved_fuzz";

namespace {

const char kEnglish[] = R"("UK English": {"About": {"Name": "T"}, "Properties": [
    {"Type": "Group", "Title": "Counting", "CheckboxDefaultState": true},
    {"Type": "Edit spin", "Title": "Start", "DefaultState": 5},
    {"Type": "Checkbox", "Title": "Wrap", "DefaultState": true},
    {"Type": "Editbox String", "Title": "Label", "DefaultState": "Count", "CheckboxDefaultState": false},
    {"Type": "Edit spin float", "Title": "Step", "DefaultState": 0.5},
    {"Type": "Combo Box", "Title": "Mode", "Items": ["Up", "Down"], "DefaultState": "Down"},
    {"Type": "Edit button", "Title": "Reset", "CheckboxDefaultState": false}]})";
const char kFrench[] = R"("Français": {"About": {"Name": "T"}, "Properties": [
    {"Type": "Group", "Title": "Comptage", "CheckboxDefaultState": true},
    {"Type": "Edit spin", "Title": "Début", "DefaultState": 5},
    {"Type": "Checkbox", "Title": "Boucle", "DefaultState": true},
    {"Type": "Editbox String", "Title": "Étiquette", "DefaultState": "Compte", "CheckboxDefaultState": false},
    {"Type": "Edit spin float", "Title": "Pas", "DefaultState": 0.5},
    {"Type": "Combo Box", "Title": "Mode", "Items": ["Haut", "Bas"], "DefaultState": "Bas"},
    {"Type": "Edit button", "Title": "Remise", "CheckboxDefaultState": false}]})";
const char* const kTitles[] = {"Counting", "Start", "Wrap",  "Label", "Step",
                               "Mode",     "Reset", "Début", "none",  ""};

std::string Definition(bool frenchFirst) {
    return std::string("{\"Identifier\": \"QMTH\", ") + (frenchFirst ? kFrench : kEnglish) + ", " +
           (frenchFirst ? kEnglish : kFrench) + "}";
}

std::vector<uint8_t> Built(bool frenchFirst) {
    FuzzHarness::Framework writer(Definition(frenchFirst));
    void* handle = Properties::BuildEditData(nullptr);
    if (!handle) return {};
    return FuzzHarness::TakeBlock(handle);
}

void OneRead(const Tarn::SavedProperties& saved, int read, const char* title) {
    Sim::ClearDebugLines();
    switch (read) {
    case 0:
        (void)saved.Integer(title);
        break;
    case 1:
        (void)saved.Float(title);
        break;
    case 2:
        (void)saved.Text(title);
        break;
    case 3:
        (void)saved.Checked(title);
        break;
    default:
        (void)saved.ComboIndex(title);
        break;
    }
    Check(Sim::DebugLines().size() <= 1, "a read logs one line at most");
}

// The builder's objects in either language, and the framework the reads go by, made once.
std::vector<uint8_t> builtObjects[2];
FuzzHarness::Framework* readerFramework = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Sim::Reset();
    RunMode = RunModes::BuiltApp;
    builtObjects[0] = Built(false);
    builtObjects[1] = Built(true);
    readerFramework = new FuzzHarness::Framework(Definition(false));
    Sim::ClearBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t mode = in.Byte();
    std::vector<uint8_t> object;
    if (mode & 1) {
        object = builtObjects[(mode & 2) ? 1 : 0];
        FuzzHarness::FlipBytes(in, object, in.Byte() % 8);
        if (mode & 4) FuzzHarness::CutShort(in, object);
    } else {
        object.assign(data + in.at, data + size);
    }
    FuzzHarness::SizeAsHostBlock(object);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(object.size()));
    std::memcpy(block, object.data(), object.size());
    const Tarn::SavedProperties saved(block);
    for (const char* title : kTitles)
        for (int read = 0; read < 5; ++read)
            OneRead(saved, read, title);
    std::free(block);
    Check(Sim::Boxes().empty(), "no read shows a box");
    Sim::ClearDebugLines();
    return 0;
}
