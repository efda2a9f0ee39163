// The entries the host's action, condition and expression tables point at. Every slot of a
// table holds the same entry; the run data block tells which ID is being called.
#pragma once

#include "framework/runtime/links.h"
#include "host/host_records.h"

namespace Tarn {

class ExtensionBase;

int32_t KESTRUNE_STDCALL ActionEntry(Host::RunData* rd, int32_t value1, int32_t value2);
int32_t KESTRUNE_STDCALL ConditionEntry(Host::RunData* rd, int32_t value1, int32_t value2);
int32_t KESTRUNE_STDCALL Expression(Host::RunData* rd, int32_t value);

} // namespace Tarn
