// The update server's answer: the HTTP checks, the optional web address and the keyword
// that decides the result.
#pragma once

#include <cstddef>
#include <string>

namespace Kestrune {

// The response's bytes: reads exactly size bytes (data may be null when size is 0).
// Leaves kind at its final value and writes url, message and the log texts. May throw
// std::bad_alloc; the update thread's crash guard catches it.
void ParseUpdateResponse(const char* data, size_t size);

// ASCII letters, digits and "-._~" stay; every other byte becomes "%" and two
// upper-case hexadecimal digits.
std::string PercentEncode(const std::string& text);

} // namespace Kestrune
