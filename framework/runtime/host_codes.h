// The host's parameter and return-type codes that the run-time code tells apart: how a
// parameter is read from the host and what kind of value the linked function gets. The
// full tables of names to codes are in framework/ace/ace_records.cpp.
#pragma once

#include <cstdint>

namespace Tarn {

// Action and condition parameter codes.
constexpr uint16_t kCodeObject = 1;
constexpr uint16_t kCodeTime = 2;
constexpr uint16_t kCodeNumber = 22;
constexpr uint16_t kCodeComparison = 23;
constexpr uint16_t kCodeNewDirection = 29;
constexpr uint16_t kCodeFilename = 40;
constexpr uint16_t kCodeText = 45;
constexpr uint16_t kCodeStringComparison = 46;
// Expression parameter codes.
constexpr int16_t kExpCodeNumber = 1;
constexpr int16_t kExpCodeText = 3;
// Expression return codes (the record's flags word); 0 is an integer.
constexpr uint16_t kReturnText = 1;
constexpr uint16_t kReturnFloat = 2;

} // namespace Tarn
