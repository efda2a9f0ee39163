// Tarn::SDK: the bare object and its release at process exit. The construction from the
// definition is in sdk_build.cpp, so that a bare object needs none of what that calls.
#include "framework/definition/sdk.h"

#include "framework/properties/property_definitions.h"
#include "framework/runtime/links.h"

#include <cstdlib>

namespace Tarn {

void (*IconRelease)(Host::Surface* icon) = nullptr;

SDK::SDK(Kestrune::json_value* root) : Json(root) {}

SDK::~SDK() {
    ReleaseLinkTables(this);
    for (auto* list : {&ActionInfos, &ConditionInfos, &ExpressionInfos})
        for (uint16_t* record : *list)
            std::free(record);
    delete[] ActionFunctions;
    delete[] ConditionFunctions;
    delete[] ExpressionFunctions;
    if (Icon && IconRelease) IconRelease(Icon);
    Icon = nullptr;
    Kestrune::FreePropertyDefinitions(*this);
    Kestrune::FreeJSON(Json);
}

} // namespace Tarn
