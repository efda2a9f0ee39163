// Choosing the language block of the definition.
#pragma once

#include "framework/json/json.h"

namespace Kestrune {

// The chosen language block, never null (json_none_value when none can be chosen).
const json_value& CurrentLanguage();
// The block chosen without the settings file; sets CurrentLanguageName.
const json_value& DefaultLanguageIndex();

} // namespace Kestrune
