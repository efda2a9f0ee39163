// The per-object run-time context linked functions use: the values of the current
// action or condition call, texts handed to the host, and the host's object lists.
#pragma once

#include "host/host_records.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Tarn {

class ExtensionBase;

// Size in bytes of one entry of the host's object-info list; -1 until the first
// SelectionContext asks the host (146, or 142 when call-function code 112 answers 0).
extern int32_t objectInfoEntrySize;

// Where the host keeps the frame's objects, as seen from one extension object.
struct SelectionContext {
    // Reads the lists from header (all null when header is null); the first one built
    // in the process settles objectInfoEntrySize.
    explicit SelectionContext(Host::RunHeader* header);

    ExtensionBase* Owner = nullptr; // set by CreateRunObject once the Extension exists
    Host::RunHeader* Header = nullptr;
    uint8_t* ObjectList = nullptr;      // the RunHeader's object list
    uint8_t* FirstObjectInfo = nullptr; // object-info list entry 0
    uint8_t* SecondaryList = nullptr;   // the RunHeader's list at byte 144, at offset 0
};

// CopyTextToHost for a run data block: length units and a terminator.
char16_t* CopyTextToHost(Host::RunData* rd, const char16_t* text, size_t length);

class RunContext {
  public:
    explicit RunContext(Host::RunData* rd);

    // A copy of text in string space the host allocates and owns (never freed here);
    // null only when the host has no string space to give. A null text is the empty one.
    template <typename Text,
              typename = std::enable_if_t<std::is_convertible<Text, const char16_t*>::value &&
                                          !std::is_array<std::remove_reference_t<Text>>::value>>
    char16_t* CopyTextToHost(Text text) const {
        return CopyMeasuredText(text);
    }
    // A literal's length is known when compiling, so it is copied without measuring. A
    // constant array whose last character is a terminator too holds a shorter text (the
    // rest of it is zeros) and is measured; so is any array that is not constant.
    template <size_t N> char16_t* CopyTextToHost(const char16_t (&text)[N]) const {
        static_assert(N > 0, "a text array holds at least its terminator");
        if (N > 1 && text[N - 2] == u'\0') return CopyMeasuredText(text);
        return Tarn::CopyTextToHost(RunDataBlock, text, N - 1);
    }
    template <size_t N> char16_t* CopyTextToHost(char16_t (&text)[N]) const {
        return CopyMeasuredText(text);
    }
    char16_t* CopyTextToHost(const std::u16string& text) const;
    // The signed OiList index of the event parameter index records after the saved
    // position; a record of another code is logged and read all the same.
    int32_t GetOIListIndexFromObjectParam(int32_t index) const;

    Host::RunData* RunDataBlock;
    int32_t param1 = 0;                    // the latest action or condition call's first value
    int32_t param2 = 0;                    // and its second
    uint8_t* SavedParamPosition = nullptr; // the host's parameter position as that call began
    SelectionContext Selection;

  private:
    char16_t* CopyMeasuredText(const char16_t* text) const;
};

} // namespace Tarn
