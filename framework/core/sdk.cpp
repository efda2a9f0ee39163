// Tarn::SDK: construction from the definition and release at process exit.
#include "framework/core/sdk.h"

#include <cstdlib>

namespace Tarn {

SDK::~SDK() {
    for (auto* list : {&ActionInfos, &ConditionInfos, &ExpressionInfos})
        for (uint16_t* record : *list)
            std::free(record);
    delete[] ActionFunctions;
    delete[] ConditionFunctions;
    delete[] ExpressionFunctions;
    Kestrune::FreeJSON(Json);
}

} // namespace Tarn
