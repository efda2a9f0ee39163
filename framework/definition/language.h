// Choosing the language block of the definition.
#pragma once

#include "framework/json/json.h"

namespace Kestrune {

// The chosen language block, never null (json_none_value when none can be chosen).
const json_value& CurrentLanguage();
// The block chosen without the settings file; sets CurrentLanguageName.
const json_value& DefaultLanguageIndex();

// The language blocks in the order a saved title is looked for in them: k = 0 the block in
// use, then every other member of the root whose value is an object, in the definition's
// order. Null past the last (and for k = 0 when the block in use is not an object). An
// object saved in an editor that used another block keeps that block's titles.
const json_value* LanguageBlockInTitleOrder(uint32_t k);

} // namespace Kestrune
