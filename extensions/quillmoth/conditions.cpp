// Conditions: no clipboard event happens on Windows and no check passes.
#include "extensions/quillmoth/extension.h"

// Conditions answer a constant without looking at object state, so an event that needs one to be
// true does not run on Windows.
bool Extension::OnReadSuccess() {
    return false;
}
bool Extension::OnReadFailed() {
    return false;
}
bool Extension::OnWriteSuccess() {
    return false;
}
bool Extension::OnWriteFailed() {
    return false;
}
bool Extension::OnTimeout() {
    return false;
}
bool Extension::OnPaste() {
    return false;
}
bool Extension::OnReadPermissionResult() {
    return false;
}
bool Extension::OnWritePermissionResult() {
    return false;
}
bool Extension::OnArmedGestureFired() {
    return false;
}
// Agrees with the IsSupported expression, which answers 0; changing one alone would let events and
// expressions disagree.
bool Extension::IsApiSupportedCondition() {
    return false;
}
bool Extension::HasUserActivationCondition() {
    return false;
}
bool Extension::HasFocusCondition() {
    return false;
}
bool Extension::IsVisibleCondition() {
    return false;
}
