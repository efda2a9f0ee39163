// The framework's part of an Extension and the fallbacks of IDs nothing was linked to.
#include "framework/runtime/extension_base.h"

#include "framework/base/diagnostics.h"

namespace Tarn {

// Binds an extension to its run data block, where a null block leaves FrameHeader null, and
// reports calls to IDs without a linked function in a box.
ExtensionBase::ExtensionBase(Host::RunData* rd)
    : FrameHeader(rd ? rd->Header : nullptr), RunDataBlock(rd), Runtime(rd), Debugger(this) {}

void ExtensionBase::UnlinkedAction(int32_t id) {
    Kestrune::ErrorBox(u"Extension::UnlinkedAction() called",
                       u"Running a fallback for action ID %d. Make sure you ran LinkAction().", id);
}

bool ExtensionBase::UnlinkedCondition(int32_t id) {
    Kestrune::ErrorBox(u"Extension::UnlinkedCondition() called",
                       u"Running a fallback for condition ID %d. Make sure you ran "
                       u"LinkCondition().",
                       id);
    // GeneralCondition and ConditionUnpublished turn this into 0.
    return false;
}

// Answers nothing because the empty result depends on the expression's return type, which
// ExpressionNotPlain looks up after this call.
void ExtensionBase::UnlinkedExpression(int32_t id) {
    Kestrune::ErrorBox(u"Extension::UnlinkedExpression() called",
                       u"Running a fallback for expression ID %d. Make sure you ran "
                       u"LinkExpression().",
                       id);
}

} // namespace Tarn
