// The host's A/C/E info records, built once per entry from the definition, and the
// tables that turn the definition's parameter and return type names into host codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/entry_records.h"

namespace Tarn {
class SDK;
}

namespace Kestrune {

// One ACEInfoRecord: the framework's float-flag word (bit i set when parameter i is a
// "Float"), then the host's part, to which the host is handed a pointer: ID, flags
// (actions 0; conditions 0 when triggered, else 0x220; expressions the return type
// code) and parameter count n, followed by n parameter codes and n parameter IDs (all
// zero). Every field is 16-bit little-endian; one zero-filled allocation of 8 + 4n bytes.
struct ACEInfoRecord {
    uint16_t FloatFlags;
    uint16_t ID;
    uint16_t Flags;
    uint16_t NumOfParams;
    // uint16_t Codes[NumOfParams], then uint16_t ParameterIDs[NumOfParams]
};
constexpr uint32_t kMaxACEParameters = Host::kMaxEntryParameters;
// The same layout in 16-bit words, as the lists hold the records (uint16_t*).
using Host::kRecordCodesWord;
using Host::kRecordCountWord;
using Host::kRecordFlagsWord;
using Host::kRecordFloatFlagsWord;
using Host::kRecordIdWord;
static_assert(offsetof(ACEInfoRecord, FloatFlags) == 2 * kRecordFloatFlagsWord,
              "the float-flag word comes first");
static_assert(offsetof(ACEInfoRecord, ID) == 2 * kRecordIdWord, "the host part starts here");
static_assert(offsetof(ACEInfoRecord, Flags) == 2 * kRecordFlagsWord, "then the flags");
static_assert(offsetof(ACEInfoRecord, NumOfParams) == 2 * kRecordCountWord, "then the count");
static_assert(sizeof(ACEInfoRecord) == 2 * kRecordCodesWord, "codes follow the fixed part");
using Host::kConditionNotTriggeredFlags;

// Build the record for the next ID of the kind (ID = the kind's list size) from
// CurrentLanguage() and append it to sdk.ActionInfos / ConditionInfos /
// ExpressionInfos. Each record comes from RecordAllocator, so the SDK frees it with
// std::free. False (after an error box) when the entry is not an object, has more than
// 16 parameters or cannot be allocated; the list is then left as it was.
bool AddActionInfo(Tarn::SDK& sdk);
bool AddConditionInfo(Tarn::SDK& sdk);
bool AddExpressionInfo(Tarn::SDK& sdk);

// Allocates one zero-filled record of bytes bytes; freed with std::free. std::calloc unless
// a test puts a failing allocator here.
extern void* (*RecordAllocator)(size_t bytes);

// Type name (UTF-8, zero-terminated; null reads as empty) -> host code. Names are
// compared without ASCII case. An unknown name answers 0 after an error box; isFloat
// (may be null) is set only for "Float".
uint16_t ParamTypeCode(const char* name, bool* isFloat = nullptr);
uint16_t ExpParamTypeCode(const char* name, bool* isFloat = nullptr);
uint16_t ExpReturnTypeCode(const char* name);

} // namespace Kestrune
