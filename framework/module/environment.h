// Which host loaded the module, in which mode and which interface language: the first
// step of Initialize.
#pragma once

#include <cstdint>

namespace Host {
struct MainRecord;
}

namespace Kestrune {

// Environment detection, the first part of Initialize: LanguageCode, MainThreadID,
// IsFusion25, MainWindow, IsWine, RunMode and, in the Quiet and Editor modes, the
// host's language. Answers false (after its error box) when the system library
// "ntdll.dll" cannot be found.
bool DetectEnvironment(const Host::MainRecord* record, bool quiet);

// The host's language ID (1033 by default): registry for Fusion 2.5, else string 720
// of the host executable loaded as a data file.
uint32_t HostLanguageId(const Host::MainRecord* record);
// "FR" for 1036, "JP" for 1041, "EN" otherwise.
const char16_t* LanguageCodeFor(uint32_t languageId);

} // namespace Kestrune
