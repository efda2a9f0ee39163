// The shared answer record of the property readers.
#include "framework/properties/property_reader.h"

#include <cstdlib>

namespace Kestrune {
namespace Properties {

namespace {
// One buffer for every reader: the caller shows an error before it asks again.
char16_t errorText[kReaderErrorCapacity];
} // namespace

void FreeHeapCopy(const void* data) {
    std::free(const_cast<void*>(data));
}

void ReaderResult::SetFound(const void* data_, uint32_t size_, ReleaseFunction release_,
                            int32_t checkbox_) {
    data = data_;
    size = size_;
    release = release_;
    checkbox = checkbox_;
    kind = Found;
    if (checkbox_ < -1 || checkbox_ > 1)
        ErrorBox(u"Checkbox error", u"Checkbox state of %i is invalid.", checkbox_);
}

void ReaderResult::SetErrorArgs(const char16_t* format, const FormatArg* args, size_t count) {
    size_t written = 0;
    // A text that does not fit is kept cut; a bad format leaves it empty.
    FormatArgs(errorText, kReaderErrorCapacity, format, args, count, &written);
    data = errorText;
    size = 0;
    release = nullptr;
    kind = Error;
    TraceLine(u"%s", static_cast<const char16_t*>(errorText));
}

void ReaderResult::ReleaseData() {
    if (release && data) release(data);
    release = nullptr;
    data = nullptr;
}

} // namespace Properties
} // namespace Kestrune
