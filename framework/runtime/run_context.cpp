// RunContext, SelectionContext and the host's object-info list.
#include "framework/runtime/run_context.h"

#include "framework/base/diagnostics.h"

#include <cstring>

namespace Tarn {

// Gathers the host's object lists for one extension object, copies texts into strings the host
// allocates, and finds object parameters by walking event records. The entry size here is shared
// by the whole process: the first SelectionContext with a header settles it, and GetOIListByIndex
// multiplies by it afterwards. That constructor therefore has to run before any lookup past entry
// 0.
int32_t objectInfoEntrySize = -1;

namespace {

constexpr int32_t kObjectInfoEntrySize = 146;
constexpr int32_t kObjectInfoEntrySizeWithout112 = 142;
// Where this object's part of the list starts: a 15-bit offset, 0 for this object type.
constexpr uint32_t kSecondaryListOffset = 0;

uint16_t ReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

} // namespace

SelectionContext::SelectionContext(Host::RunHeader* header) : Header(header) {
    if (!header) return;
    if (objectInfoEntrySize == -1) {
        // The larger size stands unless the host can be asked and answers exactly 0.
        objectInfoEntrySize = kObjectInfoEntrySize;
        Host::MainRecord* main = header->Main;
        if (main && main->CallFunction &&
            main->CallFunction(nullptr, Host::kCallRunQuery112, 0, 0, 0) == 0)
            objectInfoEntrySize = kObjectInfoEntrySizeWithout112;
    }
    ObjectList = header->ObjectList;
    // Entry 0 sits at the list's start whatever the entry size. An empty list gives null and a log
    // line.
    FirstObjectInfo = header->GetOIListByIndex(0);
    SecondaryList = header->SecondaryList ? header->SecondaryList + kSecondaryListOffset : nullptr;
}

RunContext::RunContext(Host::RunData* rd)
    : RunDataBlock(rd), Selection(rd ? rd->Header : nullptr) {}

char16_t* CopyTextToHost(Host::RunData* rd, const char16_t* text, size_t length) {
    Host::RunFunctions* functions = rd && rd->Header ? rd->Header->Functions : nullptr;
    // The length limit keeps the byte count within int32_t: 1073741822 characters and a terminator
    // make 2147483646 bytes.
    if (!functions || !functions->AllocateString || length > (INT32_MAX / 2) - 1) {
        Kestrune::LogLine(0,
                          u"CopyTextToHost: the host gave no string space for %zu "
                          u"characters.\n",
                          length);
        return nullptr;
    }
    const int32_t bytes = static_cast<int32_t>((length + 1) * sizeof(char16_t));
    auto* copy = static_cast<char16_t*>(functions->AllocateString(rd, 0, bytes));
    if (!copy) return nullptr;
    // An empty text skips the copy and gets only its terminator.
    if (length) std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = u'\0';
    return copy;
}

char16_t* RunContext::CopyMeasuredText(const char16_t* text) const {
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    // A null text has length 0 and is passed on as an empty one, so the caller still gets a
    // terminated string.
    return Tarn::CopyTextToHost(RunDataBlock, text ? text : u"", length);
}

char16_t* RunContext::CopyTextToHost(const std::u16string& text) const {
    // The stored size is used, so zeros inside the string are copied too.
    return Tarn::CopyTextToHost(RunDataBlock, text.c_str(), text.size());
}

int32_t RunContext::GetOIListIndexFromObjectParam(int32_t index) const {
    const uint8_t* record = SavedParamPosition;
    if (!record) return 0;
    // Each record begins with its own size in bytes, so records of 12 and 20 bytes put index 2 at
    // byte 32. The index must name a parameter the call really has, as the walk does not look for
    // an end.
    for (int32_t i = 0; i < index; ++i)
        record += ReadU16(record);
    if (ReadU16(record + 2) != 1)
        Kestrune::LogLine(0, u"GetOIListIndexFromObjectParam: Returning a OiList index for a "
                             u"non-Object parameter.\n");
    return static_cast<int16_t>(ReadU16(record + Host::kEventParamValueOffset));
}

} // namespace Tarn

namespace Host {

uint8_t* RunHeader::GetOIListByIndex(size_t index) const {
    // With three entries, indexes 0 to 2 pass; at 146 bytes each, entry 2 starts at byte 292.
    if (index < ObjectInfoCount && ObjectInfoList)
        return ObjectInfoList + index * static_cast<size_t>(Tarn::objectInfoEntrySize);
    Kestrune::LogLine(0,
                      u"RunHeader::GetOIListByIndex() was passed invalid OIList index %zu, "
                      u"are you passing a OI instead?\n",
                      index);
    return nullptr;
}

} // namespace Host
