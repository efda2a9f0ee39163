// The interface of the property readers ("converters") that the EDITDATA builder asks,
// property by property, for each value and checkbox state, and the records they share.
#pragma once

#include "framework/base/diagnostics.h"
#include "framework/json/json.h"

#include <cstdint>
#include <string>

namespace Kestrune {
namespace Properties {

// One upgrade's shared state; built by the builder on its stack, readers keep a pointer.
struct UpgradeContext {
    // The EDITDATA being upgraded (null when creating) and the bytes of it that may be
    // read: its extSizeBytes.
    const uint8_t* oldEditData = nullptr;
    uint32_t oldEditDataSize = 0;
    // The old Kestrune::Properties block as LocatePropertiesBlock found it, as an offset
    // into oldEditData; oldBlock is null when there is none (no old data, or pre-smart).
    const uint8_t* oldBlock = nullptr;
    uint32_t oldBlockOffset = 0;
    // The "Properties" item of the language in use; json_none_value when there is none.
    const json_value* jsonProperties = &json_none_value;
    // Lines "• Title\n", one per default handed out by the default reader.
    int32_t resetCount = 0;
    std::string resetList;
};

enum ReaderResultKind : int32_t {
    NotSet = 0,   // no answer; treated like PassOn
    Found = 1,    // data, size and checkbox hold the answer
    PassOn = 2,   // cannot convert this property; ask the next reader
    Error = 3,    // failed on this property; data points at the error text
    Excluded = 4, // can read nothing more; remove it from the chain
};

using ReleaseFunction = void (*)(const void* data);

// The release of a value a reader copied into std::malloc'ed memory.
void FreeHeapCopy(const void* data);

// The answer of one reader call. The caller owns it and calls Reset before each question.
struct ReaderResult {
    int32_t kind = NotSet;
    const void* data = nullptr; // the value in its stored form; for Error the wide error text
    uint32_t size = 0;
    int32_t checkbox = -1; // -1 not given, 0 clear, 1 set
    ReleaseFunction release = nullptr;

    void Reset() { *this = ReaderResult(); }
    // Stores the answer and sets Found. A checkbox outside -1..1 is shown in a box ("Checkbox
    // error"); the result is still Found.
    void SetFound(const void* data, uint32_t size, ReleaseFunction release, int32_t checkbox);
    // Formats into the shared error buffer (2048 units; each call overwrites it), points data
    // at it, sets Error and traces the text.
    template <typename... Args> void SetError(const char16_t* format, const Args&... args) {
        const FormatArg list[sizeof...(Args) + 1] = {MakeFormatArg(args)...};
        SetErrorArgs(format, list, sizeof...(Args));
    }
    void SetErrorArgs(const char16_t* format, const FormatArg* args, size_t count);
    // The error text of an Error result, or null.
    const char16_t* ErrorText() const {
        return kind == Error ? static_cast<const char16_t*>(data) : nullptr;
    }
    // Calls release on data once, if set, and forgets both.
    void ReleaseData();
};

// The process-wide error text buffer of SetError.
constexpr size_t kReaderErrorCapacity = 2048;

// A reader of one source. Each implementation has one process-wide instance, reused by
// every upgrade and never deleted. Calling order: Initialise once per upgrade; then
// ReadProperty for indexes 0, 1, 2... in increasing order; then ReadPropertyCheckbox in
// increasing order for the properties whose checkbox state is still unknown. The index
// counts every entry of "Properties" (Text, Folder, FolderEnd, Edit button, Group too).
class PropertyReader {
  public:
    // Prepares for one upgrade; answers Found when this reader can take part.
    virtual void Initialise(UpgradeContext& context, ReaderResult& result) = 0;
    // The value (and, where known, the checkbox state) of property index.
    virtual void ReadProperty(uint32_t index, ReaderResult& result) = 0;
    // Only the checkbox state of property index.
    virtual void ReadPropertyCheckbox(uint32_t index, ReaderResult& result) = 0;

  protected:
    PropertyReader() = default;
    ~PropertyReader() = default; // instances are never deleted through this type
};

} // namespace Properties
} // namespace Kestrune
