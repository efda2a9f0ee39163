// The simulated OS's message boxes as plain lines, for tests that compare them with ASCII
// expectations.
#pragma once

#include "platform/sim/sim_control.h"

#include <string>
#include <vector>

namespace TestSupport {

// The text with every unit beyond ASCII shown as '?'.
inline std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// "title | text" of every box, in order.
inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const Sim::BoxRecord& box : Sim::Boxes())
        out.push_back(Narrow(box.title) + " | " + Narrow(box.text));
    return out;
}

} // namespace TestSupport
