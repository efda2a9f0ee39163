// Construction, and the links of every entry of the definition.
#include "extensions/quillmoth/extension.h"

// Every ID of the definition linked to its member function, checked when compiling.
const Tarn::LinkList Extension::Links = {
    Link<Action::WriteText, &Extension::WriteText>(),
    Link<Action::ReadText, &Extension::ReadText>(),
    Link<Action::ClearClipboard, &Extension::ClearClipboard>(),
    Link<Action::EnablePasteCapture, &Extension::EnablePasteCapture>(),
    Link<Action::DisablePasteCapture, &Extension::DisablePasteCapture>(),
    Link<Action::ArmNextClickRead, &Extension::ArmNextClickRead>(),
    Link<Action::ArmNextClickWrite, &Extension::ArmNextClickWrite>(),
    Link<Action::QueryReadPermission, &Extension::QueryReadPermission>(),
    Link<Action::QueryWritePermission, &Extension::QueryWritePermission>(),
    Link<Action::WarmUpReadPermission, &Extension::WarmUpReadPermission>(),
    Link<Action::ResetErrors, &Extension::ResetErrors>(),
    Link<Action::SetOperationTimeoutTo, &Extension::SetOperationTimeout>(),
    Link<Condition::OnReadSuccess, &Extension::OnReadSuccess>(),
    Link<Condition::OnReadFailed, &Extension::OnReadFailed>(),
    Link<Condition::OnWriteSuccess, &Extension::OnWriteSuccess>(),
    Link<Condition::OnWriteFailed, &Extension::OnWriteFailed>(),
    Link<Condition::OnTimeout, &Extension::OnTimeout>(),
    Link<Condition::OnPaste, &Extension::OnPaste>(),
    Link<Condition::OnReadPermissionResult, &Extension::OnReadPermissionResult>(),
    Link<Condition::OnWritePermissionResult, &Extension::OnWritePermissionResult>(),
    Link<Condition::OnArmedGestureFired, &Extension::OnArmedGestureFired>(),
    Link<Condition::IsAPISupported, &Extension::IsApiSupportedCondition>(),
    Link<Condition::HasUserActivation, &Extension::HasUserActivationCondition>(),
    Link<Condition::HasFocus, &Extension::HasFocusCondition>(),
    Link<Condition::IsVisible, &Extension::IsVisibleCondition>(),
    Link<Expression::ClipboardText, &Extension::ClipboardText>(),
    Link<Expression::PasteText, &Extension::PasteText>(),
    Link<Expression::HasError, &Extension::HasError>(),
    Link<Expression::LastError, &Extension::LastError>(),
    Link<Expression::LastErrorMessage, &Extension::LastErrorMessage>(),
    Link<Expression::LastErrorCode, &Extension::LastErrorCode>(),
    Link<Expression::PermissionReadState, &Extension::PermissionReadState>(),
    Link<Expression::PermissionReadStateCode, &Extension::PermissionReadStateCode>(),
    Link<Expression::PermissionWriteState, &Extension::PermissionWriteState>(),
    Link<Expression::PermissionWriteStateCode, &Extension::PermissionWriteStateCode>(),
    Link<Expression::IsSupported, &Extension::IsSupported>(),
    Link<Expression::HasUserActivation, &Extension::HasUserActivation>(),
    Link<Expression::HasFocus, &Extension::HasFocus>(),
    Link<Expression::IsVisible, &Extension::IsVisible>(),
    Link<Expression::PendingOp, &Extension::PendingOp>(),
    Link<Expression::PendingOpCode, &Extension::PendingOpCode>(),
    Link<Expression::TAG_ErrOK, &Extension::TagErrOK>(),
    Link<Expression::TAG_ErrNotAllowed, &Extension::TagErrNotAllowed>(),
    Link<Expression::TAG_ErrNotFound, &Extension::TagErrNotFound>(),
    Link<Expression::TAG_ErrSecurity, &Extension::TagErrSecurity>(),
    Link<Expression::TAG_ErrType, &Extension::TagErrType>(),
    Link<Expression::TAG_ErrUnknown, &Extension::TagErrUnknown>(),
    Link<Expression::TAG_ErrNameOK, &Extension::TagErrNameOK>(),
    Link<Expression::TAG_ErrNameNotAllowed, &Extension::TagErrNameNotAllowed>(),
    Link<Expression::TAG_ErrNameNotFound, &Extension::TagErrNameNotFound>(),
    Link<Expression::TAG_ErrNameSecurity, &Extension::TagErrNameSecurity>(),
    Link<Expression::TAG_ErrNameType, &Extension::TagErrNameType>(),
    Link<Expression::TAG_ErrNameUnknown, &Extension::TagErrNameUnknown>(),
    Link<Expression::TAG_PermGranted, &Extension::TagPermGranted>(),
    Link<Expression::TAG_PermPrompt, &Extension::TagPermPrompt>(),
    Link<Expression::TAG_PermDenied, &Extension::TagPermDenied>(),
    Link<Expression::TAG_PermUnsupported, &Extension::TagPermUnsupported>(),
    Link<Expression::TAG_PermNameGranted, &Extension::TagPermNameGranted>(),
    Link<Expression::TAG_PermNamePrompt, &Extension::TagPermNamePrompt>(),
    Link<Expression::TAG_PermNameDenied, &Extension::TagPermNameDenied>(),
    Link<Expression::TAG_PermNameUnsupported, &Extension::TagPermNameUnsupported>(),
    Link<Expression::TAG_OpNone, &Extension::TagOpNone>(),
    Link<Expression::TAG_OpRead, &Extension::TagOpRead>(),
    Link<Expression::TAG_OpWrite, &Extension::TagOpWrite>(),
    Link<Expression::TAG_OpNameNone, &Extension::TagOpNameNone>(),
    Link<Expression::TAG_OpNameRead, &Extension::TagOpNameRead>(),
    Link<Expression::TAG_OpNameWrite, &Extension::TagOpNameWrite>(),
};

Extension::Extension(Host::RunData* rd, void* /*edPtr*/, void* /*createRecord*/)
    : Tarn::ExtensionBase(rd) {}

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
