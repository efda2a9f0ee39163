// The entries the host's action, condition and expression tables point at. Every slot of a
// table holds the same entry; the run data block tells which ID is being called.
#pragma once

#include "framework/runtime/links.h"
#include "host/host_records.h"

namespace Tarn {

class ACEParamReader;
class ExtensionBase;

int32_t KESTRUNE_STDCALL ActionEntry(Host::RunData* rd, int32_t value1, int32_t value2);
int32_t KESTRUNE_STDCALL ConditionEntry(Host::RunData* rd, int32_t value1, int32_t value2);
int32_t KESTRUNE_STDCALL Expression(Host::RunData* rd, int32_t value);

// Reads the parameters of an action or condition (record: its ACEInfoRecord from the
// float-flag word), calls the linked function with them and answers its result: all 32
// bits when a comparison parameter was read, else the low 8 bits. A null text
// parameter is reported in a box and the function is not called (answer 0).
int32_t ActionOrCondition(const LinkedFunction& function, int32_t id, ExtensionBase& extension,
                          const uint16_t* record, ACEParamReader& reader, LinkKind kind);

} // namespace Tarn
