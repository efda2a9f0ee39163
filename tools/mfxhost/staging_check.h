// Which file a module reads as its definition, and whether it read the one staged for it.
// Paths compare as Windows compares them: ASCII case and the two separators alike.
#pragma once

#include <string>

namespace Mfxhost {

std::u16string FileNameOf(const std::u16string& path);
std::u16string PathKey(const std::u16string& path);
// The name the module reads its definition under, beside itself: "Counter.mfx" gives
// "Counter.json".
std::u16string DefinitionFileName(const std::u16string& modulePath);
// Empty when the module at modulePath read the definition staged beside it (read: the
// path its load report gives); else what it read instead, as a phrase.
std::string DefinitionMismatch(const std::u16string& modulePath, const std::u16string& read);

} // namespace Mfxhost
