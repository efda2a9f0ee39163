// The process-wide values, with what they hold until Initialize runs.
#include "framework/base/module_state.h"

namespace Kestrune {

Os::Module* ModuleHandle = nullptr;
RunModes RunMode = RunModes::BuiltApp;
uint32_t MainThreadID = 0;
Os::Window* MainWindow = nullptr;
bool IsFusion25 = false;
bool IsWine = false;
char16_t LanguageCode[3] = u"EN";
std::u16string CurrentLanguageName = u"<default>";

} // namespace Kestrune

namespace Tarn {
SDK* SDKPointer = nullptr;
} // namespace Tarn
