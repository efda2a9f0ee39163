// ACEInfoRecord construction and the parameter-type tables.
#include "framework/ace/ace_records.h"

namespace Kestrune {

bool AddActionInfo(Tarn::SDK&) {
    return false;
}
bool AddConditionInfo(Tarn::SDK&) {
    return false;
}
bool AddExpressionInfo(Tarn::SDK&) {
    return false;
}
uint16_t ParamTypeCode(const char*, bool*) {
    return 0;
}
uint16_t ExpParamTypeCode(const char*, bool*) {
    return 0;
}
uint16_t ExpReturnTypeCode(const char*) {
    return 0;
}

} // namespace Kestrune
