// Fuzzes UpdateEditStructure: a random definition of a few properties, and old EDITDATA
// that is either raw bytes or a block a second random definition wrote, then damaged.
// A finding is a sanitizer report (any read outside the old block: it is allocated at
// exactly its extSizeBytes) or a new EDITDATA that breaks an invariant of a consistent
// block, which aborts.
#include "framework/base/module_state.h"
#include "framework/base/paths.h"
#include "framework/base/settings.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/property_types.h"
#include "framework/properties/upgrade_testing.h"
#include "host/exports.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "tests/fuzz/framework_harness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Kestrune;
using FuzzHarness::Check;
using FuzzHarness::Input;

extern const char kHarnessName[] = "upgrade_fuzz";

namespace {

const char* const kTypes[] = {
    "Editbox String", "Editbox Number", "Combo Box",     "Size",
    "Checkbox",       "Edit spin",      "Editbox Float", "Edit spin float",
    "Text",           "Group",          "Image List",    "Font",
    "Folder",         "FolderEnd",      "Color",         "Editbox String Multiline",
    "Edit slider",    "Custom thing",   "Unknown type",  "Edit button",
};
const char* const kTitles[] = {"A", "a", "B", "Count", "count", "Label", "", "Longer title"};

// A "Properties" array of up to 6 entries, two bytes each.
std::string Definition(Input& in) {
    const uint32_t count = in.Byte() % 7;
    std::string out = "[";
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t kind = in.Byte();
        const uint8_t extra = in.Byte();
        const char* type = kTypes[kind % (sizeof kTypes / sizeof kTypes[0])];
        out += i ? ",{" : "{";
        out += "\"Type\": \"" + std::string(type) + "\", \"Title\": \"" + kTitles[extra % 8] + "\"";
        if (extra & 0x08)
            out += ", \"OldTitle\": \"" + std::string(kTitles[(extra >> 4) % 8]) + "\"";
        if (extra & 0x80) out += ", \"CheckboxDefaultState\": true";
        const std::string t = type;
        if (t == "Editbox String" || t == "Editbox String Multiline")
            out += ", \"DefaultState\": \"dv\"";
        if (t == "Editbox Number" || t == "Edit spin" || t == "Color" || t == "Edit slider")
            out += ", \"DefaultState\": 7";
        if (t == "Editbox Float" || t == "Edit spin float") out += ", \"DefaultState\": 1.5";
        if (t == "Combo Box") out += ", \"Items\": [\"x\", \"y\", \"z\"], \"DefaultState\": \"y\"";
        if (t == "Size") out += ", \"DefaultState\": [3, 4]";
        if (t == "Checkbox")
            out += (extra & 0x40) ? ", \"DefaultState\": true" : ", \"DefaultState\": 1";
        out += "}";
    }
    return out + "]";
}

// The framework with this "Properties" array in a definition of its own.
struct Framework : FuzzHarness::Framework {
    explicit Framework(const std::string& properties)
        : FuzzHarness::Framework(
              "{\"Identifier\": \"QMTH\", \"UK English\": {\"About\": {\"Name\": "
              "\"Q\"}, \"Properties\": " +
              properties + "}}") {}
};

// The invariants of a consistent block for the definition in use.
void Validate(const std::vector<uint8_t>& block) {
    const EditDataView view{block.data(), uint32_t(block.size())};
    eHeader header;
    Check(ReadEHeader(view, &header), "eHeader");
    Check(header.extSizeBytes == block.size(), "extSizeBytes is the block's size");
    Check(header.extCapacityBytes >= header.extSizeBytes, "capacity");
    Check(header.extVersion == uint32_t(ExtensionVersion), "version");
    Check(header.extPrivateOffset == kPropertiesBlockOffset, "offset 20");
    Properties::BlockHead head;
    Check(Properties::ReadBlockHead(view, kPropertiesBlockOffset, &head), "block head");
    Check(head.magic == kPropertiesMagic, "magic");
    Check(head.hashTitlesAndTypes == ~Tarn::SDKPointer->hashTitlesAndTypes, "hash");
    Check(head.hashTypes == ~Tarn::SDKPointer->hashTypes, "types hash");
    const uint32_t count = CurrentPropertyCount();
    Check(head.propCount == count, "propCount is the definition's count");
    Check(head.totalSizeBytes == header.extSizeBytes, "totalSizeBytes");
    uint32_t offset = Properties::FirstEntry(view, kPropertiesBlockOffset);
    for (uint32_t i = 0; i < count; ++i) {
        Properties::Entry entry;
        Check(Properties::ReadEntry(view, offset, &entry), "every entry lies inside the block");
        Check(entry.typeId == PropertyTypeCode(i), "entry i is property i");
        offset += entry.entrySize;
    }
    Check(offset == block.size(), "the entries fill the block exactly");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Sim::Reset();
    ModuleHandle = Sim::kModule;
    RunMode = RunModes::Editor;
    // The report box every time, so that its path is fuzzed too.
    Sim::SetFile("C:\\Fusion\\Extensions\\Kestrune.ini", "SmartPropertiesUpgradeBox=always\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t mode = in.Byte();
    const std::string oldDefinition = Definition(in);
    const std::string newDefinition = Definition(in);

    std::vector<uint8_t> old;
    if (mode & 1) {
        // A block written by the old definition, then damaged at a few places.
        Framework writer(oldDefinition);
        void* handle = Properties::BuildEditData(nullptr);
        if (handle) old = FuzzHarness::TakeBlock(handle);
        FuzzHarness::FlipBytes(in, old, in.Byte() % 8);
        if (mode & 2) FuzzHarness::CutShort(in, old);
    } else {
        old.assign(data + in.at, data + size);
    }
    FuzzHarness::SizeAsHostBlock(old);
    // The version asks for an upgrade.
    if (mode & 4) StoreU32(old.data() + 8, 1);
    if (mode & 8) StoreU32(old.data() + 16, (mode & 16) ? 20 : 0);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(old.size()));
    std::memcpy(block, old.data(), old.size());

    {
        Framework current(newDefinition);
        Host::MainRecord record{};
        record.Marker = mode;
        void* handle = UpdateEditStructure(&record, block);
        if (handle) Validate(FuzzHarness::TakeBlock(handle));
    }
    std::free(block);
    Sim::ClearBoxes();
    Sim::ClearDebugLines();
    return 0;
}
