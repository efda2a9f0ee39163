// Process-wide values every part of the module reads, with their values before
// Initialize runs.
#pragma once

#include <cstdint>
#include <string>

namespace Host {
struct MainRecord;
}
namespace Tarn {
class SDK;
}
namespace Os {
struct Module;
struct Window;
} // namespace Os

namespace Kestrune {

enum class RunModes : uint32_t { BuiltApp = 0, Quiet = 1, Editor = 2, RunFromEditor = 3 };

extern Os::Module* ModuleHandle; // set by DllMain
extern RunModes RunMode;         // set by Initialize
extern uint32_t MainThreadID;    // the thread that called Initialize
extern Os::Window* MainWindow;   // the host's main window, or null
extern bool IsFusion25;
extern bool IsWine;
extern char16_t LanguageCode[3];           // "EN", "FR" or "JP"
extern std::u16string CurrentLanguageName; // "<default>" until a block is chosen

// Who this module is. Each extension's build defines these once, in the code that
// kestrune_add_extension generates from the extension's own CMake call; the framework
// never names an extension itself.
extern const char16_t* const ExtensionName; // the module's name, as in every box title
extern const char ExtensionNameNarrow[];    // the same name, for log lines and requests
// The extension's build number: reported to the host, written into every EDITDATA it
// creates (older ones are converted) and sent with the update check.
extern const uint32_t ExtensionVersion;

} // namespace Kestrune

namespace Tarn {
// The one framework object, once built; null before.
extern SDK* SDKPointer;
} // namespace Tarn
