// The process-wide values, with what they hold until Initialize runs.
#include "framework/base/module_state.h"

namespace Kestrune {

void* ModuleHandle = nullptr;
RunModes RunMode = RunModes::BuiltApp;
uint32_t MainThreadID = 0;
void* MainWindow = nullptr;
bool IsFusion25 = false;
bool IsWine = false;
char16_t LanguageCode[3] = u"EN";
std::u16string CurrentLanguageName = u"<default>";

} // namespace Kestrune

namespace Tarn {
SDK* SDKPointer = nullptr;
} // namespace Tarn
