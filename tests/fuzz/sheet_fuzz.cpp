// Fuzzes the property-sheet exports on EDITDATA that lies: a new object's block damaged
// at a few places (or raw bytes), then every export of the sheet for every property, with
// values of each class. The host block is allocated at exactly its extSizeBytes, so any
// read or write outside it is a sanitizer report; an undamaged block must stay consistent
// through every edit, which aborts when it does not.
#include "framework/base/module_state.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/editdata_format.h"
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

// Keeps one undamaged block from start-up and, for each input, edits a copy of it or a block made
// from the input itself. The live block sits in the globals current and currentSize, because
// CallFunction may replace it in the middle of an export. Values passed to the exports are small
// stack objects with their own function table, filled by MakeValue. The input's bytes are consumed
// in a fixed order, so adding or moving a read changes what every saved input does.
extern const char kHarnessName[] = "sheet_fuzz";

namespace {

// One of each kind of value the sheet edits.
const char kDefinition[] = R"json({"Identifier": "QMTH", "UK English": {"About": {"Name": "Q"},
  "Properties": [
    {"Type": "Text", "Title": "About", "DefaultState": "t"},
    {"Type": "Editbox String", "Title": "Name", "DefaultState": "ab", "CheckboxDefaultState": true},
    {"Type": "Combo Box", "Title": "Target", "Items": ["Document", "Element by ID"],
     "DefaultState": "Document"},
    {"Type": "Editbox Number", "Title": "N", "DefaultState": 1},
    {"Type": "Checkbox", "Title": "C", "DefaultState": true},
    {"Type": "Folder", "Title": "F"},
    {"Type": "Editbox Float", "Title": "Fl", "DefaultState": 0.5},
    {"Type": "Size", "Title": "S", "DefaultState": [3, 4]},
    {"Type": "FolderEnd"},
    {"Type": "Image List", "Title": "I"}
  ]}})json";
// Has to equal the number of entries under Properties above, with Folder and FolderEnd counted
// too; ValidateConsistent compares it with the block's own count.
constexpr uint32_t kCount = 10;

// The host's blocks: malloc'd at exactly their size, reallocated like the host does.
uint8_t* current = nullptr;
// Kept apart from the block so that the checks have a size the exports cannot overwrite.
uint32_t currentSize = 0;

// Answers 0 for other functions, for a pointer that is not the live block and for sizes under 20.
// A granted request always moves the block, even when it shrinks, so an export that goes on using
// its old pointer is caught as a use after free.
intptr_t KESTRUNE_STDCALL CallFunction(void*, int32_t function, intptr_t a, intptr_t b, intptr_t) {
    if (function != 5 || reinterpret_cast<uint8_t*>(a) != current || b < 20) return 0;
    const uint32_t size = uint32_t(b);
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size));
    if (!block) return 0;
    // Copies the smaller of the two sizes. When the block grows, the bytes past the old end stay
    // uninitialised, apart from the size field that is stored next.
    std::memcpy(block, current, currentSize < size ? currentSize : size);
    StoreU32(block, size);
    std::free(current);
    current = block;
    currentSize = size;
    return reinterpret_cast<intptr_t>(block);
}

// Host value objects: a table whose ClassTag answers the tag stored at 16.
uint32_t KESTRUNE_THISCALL Tag(Host::PropValue* self) {
    return LoadU32(reinterpret_cast<uint8_t*>(self) + 16);
}
// Neither this nor Release frees anything, because the values live on the stack of the test loop.
void* KESTRUNE_THISCALL Destroy(Host::PropValue* self, uint32_t) {
    return self;
}
void KESTRUNE_THISCALL Release(Host::PropValue*) {}
Host::PropValue* KESTRUNE_THISCALL Duplicate(Host::PropValue*) {
    return nullptr;
}
int32_t KESTRUNE_THISCALL Same(Host::PropValue*, Host::PropValue*) {
    return 0;
}
int32_t KESTRUNE_THISCALL Copy(Host::PropValue*, Host::PropValue*) {
    return 0;
}
// Filled by position, so the order must stay that of the table's fields.
const Host::PropValueTable kTable = {&Destroy, &Release, &Duplicate, &Same, &Tag, &Copy};

// The bytes stand in for the host's object: table pointer at 0, payload at 8, tag at 16. The text
// buffers are members so that a payload pointing at them stays good as long as the value does.
struct HostValue {
    alignas(8) uint8_t bytes[24] = {};
    char16_t text[40] = {};
    char ansi[40] = {};
};

const uint32_t kTags[] = {Host::kTagInt,   Host::kTagDword,  Host::kTagFloat, Host::kTagSize,
                          Host::kTagInt64, Host::kTagDouble, Host::kTagWide,  Host::kTagAnsi,
                          Host::kTagData,  0x41424344};

void MakeValue(Input& in, HostValue& v) {
    const Host::PropValueTable* table = &kTable;
    std::memcpy(v.bytes, &table, sizeof table);
    const uint32_t tag = kTags[in.Byte() % (sizeof kTags / sizeof kTags[0])];
    StoreU32(v.bytes + 16, tag);
    for (int i = 4; i < 16; ++i)
        v.bytes[i] = in.Byte();
    // At most 38 characters go into buffers of 40, so both texts keep a terminating zero.
    const uint32_t length = in.Byte() % 39;
    for (uint32_t i = 0; i < length; ++i) {
        // Gives 0x20 to 0x11F, so wide text also reaches beyond ASCII; the line below stays within
        // 0x20 to 0x7F. Neither can make a zero that would end the text early.
        v.text[i] = char16_t(0x20 + in.Byte());
        v.ansi[i] = char(0x20 + in.Byte() % 0x60);
    }
    if (tag == Host::kTagWide || tag == Host::kTagData) {
        // Null when the low three bits are 0, so exports also meet a text value without text. An
        // exhausted input reads as 0 and gives null too.
        const char16_t* p = (in.Byte() & 7) ? v.text : nullptr;
        std::memcpy(v.bytes + 8, &p, sizeof p);
    } else if (tag == Host::kTagAnsi) {
        const char* p = (in.Byte() & 7) ? v.ansi : nullptr;
        std::memcpy(v.bytes + 8, &p, sizeof p);
    }
}

// Looks at the globals rather than a pointer passed in, so it sees the block as it is after any
// reallocation.
void ValidateConsistent() {
    const EditDataView view{current, currentSize};
    Properties::BlockHead head;
    Check(Properties::ReadBlockHead(view, kPropertiesBlockOffset, &head), "block head");
    Check(head.totalSizeBytes == currentSize, "totalSizeBytes follows the size");
    Check(head.propCount == kCount, "propCount");
    uint32_t offset = Properties::FirstEntry(view, kPropertiesBlockOffset);
    for (uint32_t i = 0; i < kCount; ++i) {
        Properties::Entry entry;
        Check(Properties::ReadEntry(view, offset, &entry), "every entry lies inside the block");
        offset += entry.entrySize;
    }
    // Every entry's size was added to the offset, so stopping short means slack at the end, and
    // going past means that a size is wrong.
    Check(offset == currentSize, "the entries fill the block");
}

FuzzHarness::Framework* framework = nullptr; // for the process's life
std::vector<uint8_t> fresh;                  // a new object's EDITDATA

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Sim::Reset();
    ModuleHandle = Sim::kModule;
    RunMode = RunModes::Editor;
    framework = new FuzzHarness::Framework(kDefinition);
    void* handle = Properties::BuildEditData(nullptr);
    Check(handle != nullptr, "the definition makes an object");
    fresh = FuzzHarness::TakeBlock(handle);
    Sim::ClearBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t mode = in.Byte();
    std::vector<uint8_t> bytes;
    bool damaged = true;
    if (mode & 1) {
        bytes = fresh;
        const uint32_t damage = in.Byte() % 6;
        damaged = damage != 0;
        FuzzHarness::FlipBytes(in, bytes, damage, 1);
        if ((mode & 2) && FuzzHarness::CutShort(in, bytes)) damaged = true;
    } else {
        bytes.assign(data + in.at, data + size);
        in.at = size;
    }
    FuzzHarness::SizeAsHostBlock(bytes);
    currentSize = uint32_t(bytes.size());
    current = static_cast<uint8_t*>(std::malloc(currentSize));
    std::memcpy(current, bytes.data(), currentSize);

    Host::MainRecord record{};
    record.CallFunction = &CallFunction;
    // Each question gets Yes or No from the input.
    std::vector<int32_t> answers;
    for (int i = 0; i < 8; ++i)
        answers.push_back((mode >> 4) & 1 ? 6 : 7);
    Sim::QueueBoxAnswers(answers);
    const uint32_t edits = 1 + in.Byte() % 6;
    for (uint32_t e = 0; e < edits; ++e) {
        const uint32_t id = 0x7FFFE + in.Byte() % (kCount + 3);
        HostValue value;
        MakeValue(in, value);
        Host::PropValue* shown = GetPropValue(&record, current, id);
        if (shown) shown->table->Release(shown);
        SetPropValue(&record, current, id, reinterpret_cast<Host::PropValue*>(value.bytes));
        GetPropCheck(&record, current, id);
        SetPropCheck(&record, current, id, in.Byte() & 1);
        if (!damaged) ValidateConsistent();
    }
    std::free(current);
    current = nullptr;
    Sim::ClearBoxes();
    Sim::ClearDebugLines();
    return 0;
}
