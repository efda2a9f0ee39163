// Construction: every ID of the definition linked to its member function.
#include "extensions/quillmoth/extension.h"

// Hands rd to the base class, then ties the member functions to the definition's numeric IDs.
// Actions, conditions and expressions are numbered separately, each from 0, so ID 0 is WriteText,
// OnReadSuccess and ClipboardText at once. An ID has to stay with the same entry in
// Quillmoth.json, or an event would reach the wrong function. The other two parameters are unnamed
// because nothing here reads them.
Extension::Extension(Host::RunData* rd, void* /*edPtr*/, void* /*createRecord*/)
    : Tarn::ExtensionBase(rd) {
    LinkAction(0, &Extension::WriteText);
    LinkAction(1, &Extension::ReadText);
    LinkAction(2, &Extension::ClearClipboard);
    // Two parameters, text then number, matching the two parameter codes the editor test reads for
    // action 3.
    LinkAction(3, &Extension::EnablePasteCapture);
    LinkAction(4, &Extension::DisablePasteCapture);
    LinkAction(5, &Extension::ArmNextClickRead);
    LinkAction(6, &Extension::ArmNextClickWrite);
    LinkAction(7, &Extension::QueryReadPermission);
    LinkAction(8, &Extension::QueryWritePermission);
    LinkAction(9, &Extension::WarmUpReadPermission);
    // The editor test finds action 10 in no menu, yet its ID stays linked like the others.
    LinkAction(10, &Extension::ResetErrors);
    LinkAction(11, &Extension::SetOperationTimeout);

    LinkCondition(0, &Extension::OnReadSuccess);
    LinkCondition(1, &Extension::OnReadFailed);
    LinkCondition(2, &Extension::OnWriteSuccess);
    LinkCondition(3, &Extension::OnWriteFailed);
    LinkCondition(4, &Extension::OnTimeout);
    LinkCondition(5, &Extension::OnPaste);
    LinkCondition(6, &Extension::OnReadPermissionResult);
    LinkCondition(7, &Extension::OnWritePermissionResult);
    LinkCondition(8, &Extension::OnArmedGestureFired);
    // IDs 9 to 12 are the checks asked every loop; 0 to 8 are the event-triggered conditions.
    LinkCondition(9, &Extension::IsApiSupportedCondition);
    LinkCondition(10, &Extension::HasUserActivationCondition);
    LinkCondition(11, &Extension::HasFocusCondition);
    LinkCondition(12, &Extension::IsVisibleCondition);

    LinkExpression(0, &Extension::ClipboardText);
    LinkExpression(1, &Extension::PasteText);
    // Also absent from the menus, as the editor test expects, but still linked.
    LinkExpression(2, &Extension::HasError);
    LinkExpression(3, &Extension::LastError);
    LinkExpression(4, &Extension::LastErrorMessage);
    LinkExpression(5, &Extension::LastErrorCode);
    LinkExpression(6, &Extension::PermissionReadState);
    LinkExpression(7, &Extension::PermissionReadStateCode);
    LinkExpression(8, &Extension::PermissionWriteState);
    LinkExpression(9, &Extension::PermissionWriteStateCode);
    LinkExpression(10, &Extension::IsSupported);
    LinkExpression(11, &Extension::HasUserActivation);
    LinkExpression(12, &Extension::HasFocus);
    LinkExpression(13, &Extension::IsVisible);
    LinkExpression(14, &Extension::PendingOp);
    LinkExpression(15, &Extension::PendingOpCode);
    // From here an ID is a base plus the code: error numbers start at 16 and their names at 22, so
    // code 3 is 19 and "SecurityError" is 25.
    LinkExpression(16, &Extension::TagErrOK);
    LinkExpression(17, &Extension::TagErrNotAllowed);
    LinkExpression(18, &Extension::TagErrNotFound);
    LinkExpression(19, &Extension::TagErrSecurity);
    LinkExpression(20, &Extension::TagErrType);
    LinkExpression(21, &Extension::TagErrUnknown);
    LinkExpression(22, &Extension::TagErrNameOK);
    LinkExpression(23, &Extension::TagErrNameNotAllowed);
    LinkExpression(24, &Extension::TagErrNameNotFound);
    LinkExpression(25, &Extension::TagErrNameSecurity);
    LinkExpression(26, &Extension::TagErrNameType);
    LinkExpression(27, &Extension::TagErrNameUnknown);
    // Permission numbers start at 28 and names at 32, so code 3 gives 31 and 35.
    LinkExpression(28, &Extension::TagPermGranted);
    LinkExpression(29, &Extension::TagPermPrompt);
    LinkExpression(30, &Extension::TagPermDenied);
    LinkExpression(31, &Extension::TagPermUnsupported);
    LinkExpression(32, &Extension::TagPermNameGranted);
    LinkExpression(33, &Extension::TagPermNamePrompt);
    LinkExpression(34, &Extension::TagPermNameDenied);
    LinkExpression(35, &Extension::TagPermNameUnsupported);
    // Operation numbers start at 36 and names at 39, so code 1 gives 37 and 40.
    LinkExpression(36, &Extension::TagOpNone);
    LinkExpression(37, &Extension::TagOpRead);
    LinkExpression(38, &Extension::TagOpWrite);
    LinkExpression(39, &Extension::TagOpNameNone);
    LinkExpression(40, &Extension::TagOpNameRead);
    LinkExpression(41, &Extension::TagOpNameWrite);
}

// One call is enough because no action leaves work pending.
int32_t Extension::Handle() {
    return 1;
}

int32_t Extension::Pause() {
    return 0;
}

int32_t Extension::Continue() {
    return 0;
}
