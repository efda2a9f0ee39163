// What the module entry shares with the editor exports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Host {
struct MainRecord;
}

namespace Kestrune {

constexpr unsigned kDefinitionResourceId = 102;

// LoadObject's steps, which CreateObject repeats: keeps the main record in Tarn::SDK,
// refreshes MainWindow from it and, in the editor, sends the host function 18 for edPtr.
// A null record changes nothing.
void AdoptMainRecord(Host::MainRecord* record, void* edPtr);

// The EDITDATA size GetRunObjectInfos reports; computed on first use (and while 0).
uint16_t CachedEditDataSize();

// Allocates the zero-terminated copy of the definition that Initialize parses; freed with
// std::free. std::malloc unless a test puts a failing allocator here.
extern void* (*DefinitionCopyAllocator)(size_t bytes);

} // namespace Kestrune
