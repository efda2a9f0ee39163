// Recording and checking the boxes of a session.
#include "tests/support/session/session_boxes.h"

#include "simhost/module_staging.h"
#include "tests/support/session/session.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Session {

namespace {

// Holds the boxes shown since the last check in one list for the whole process. RecordBoxes has to
// run first, to route the module's boxes to Record, which appends each one; ExpectBoxes then
// compares the list with a step's expectation and empties it, so each step answers only for its
// own boxes.
std::vector<ExpectedBox> shown;

int32_t Record(const SimHostBox& box) {
    shown.push_back(ExpectedBox{Utf8(box.title), Utf8(box.text), box.flags});
    return 1; // OK: every box the session expects has only that button
}

std::string Describe(const std::vector<ExpectedBox>& boxes) {
    if (boxes.empty()) return "  (none)\n";
    std::ostringstream out;
    for (const ExpectedBox& box : boxes)
        out << "  [" << box.title << "] flags 0x" << std::hex << box.flags << std::dec << "\n    "
            << box.text << "\n";
    return out.str();
}

bool Same(const ExpectedBox& a, const ExpectedBox& b) {
    return a.title == b.title && a.text == b.text && a.flags == b.flags;
}

} // namespace

bool RecordBoxes(void* module, std::string& error) {
    shown.clear();
    return SimHostRouteBoxes(module, &Record, error);
}

void ExpectBoxes(const std::string& step, const std::vector<ExpectedBox>& expected) {
    bool same = shown.size() == expected.size();
    // Lists of different length never enter the loop, so expected[i] stays in range.
    for (size_t i = 0; same && i < shown.size(); ++i)
        same = Same(shown[i], expected[i]);
    EXPECT_TRUE(same) << step << " showed:\n"
                      << Describe(shown) << "expected:\n"
                      << Describe(expected);
    // Cleared after a mismatch too, so one unexpected box does not fail the following steps as
    // well.
    shown.clear();
}

} // namespace Session
