// The host's A/C/E info records, built once per entry from the definition, and the
// tables that turn the definition's parameter and return type names into host codes.
#pragma once

#include <cstdint>

namespace Tarn {
class SDK;
}

namespace Kestrune {

// Layout of one ACEInfoRecord, in 16-bit words. The framework's float-flag word comes
// first; the host is handed a pointer to the word after it (the ID).
constexpr uint32_t kMaxACEParameters = 16;
constexpr uint32_t kRecordFloatFlagsWord = 0;
constexpr uint32_t kRecordIdWord = 1;
constexpr uint32_t kRecordFlagsWord = 2;
constexpr uint32_t kRecordCountWord = 3;
constexpr uint32_t kRecordCodesWord = 4; // n codes, then n parameter IDs (zero)
// Flags of a condition that is evaluated each loop rather than triggered.
constexpr uint16_t kConditionNotTriggeredFlags = 0x220;

// Build the record for the next ID of the kind (ID = the kind's list size) from
// CurrentLanguage() and append it to sdk.ActionInfos / ConditionInfos /
// ExpressionInfos. Each record comes from std::calloc, so the SDK frees it with
// std::free. False (after an error box) when the entry is not an object, has more than
// 16 parameters or cannot be allocated; the list is then left as it was.
bool AddActionInfo(Tarn::SDK& sdk);
bool AddConditionInfo(Tarn::SDK& sdk);
bool AddExpressionInfo(Tarn::SDK& sdk);

// Type name (UTF-8, zero-terminated; null reads as empty) -> host code. Names are
// compared without ASCII case. An unknown name answers 0 after an error box; isFloat
// (may be null) is set only for "Float".
uint16_t ParamTypeCode(const char* name, bool* isFloat = nullptr);
uint16_t ExpParamTypeCode(const char* name, bool* isFloat = nullptr);
uint16_t ExpReturnTypeCode(const char* name);

} // namespace Kestrune
