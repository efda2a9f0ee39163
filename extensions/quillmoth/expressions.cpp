// Expressions: the Windows values. Texts go to the host as fresh copies in its string
// space. The code sets are the HTML5 runtime's:
//   errors       0 "OK", 1 "NotAllowedError", 2 "NotFoundError", 3 "SecurityError",
//                4 "TypeError", 5 "UnknownError"
//   permissions  0 "granted", 1 "prompt", 2 "denied", 3 "unsupported"
//   operations   0 "none", 1 "read", 2 "write"
// Windows reports no error, unsupported permissions and no pending operation.
#include "extensions/quillmoth/extension.h"

namespace {

enum ErrorCode : int32_t { ErrOK, ErrNotAllowed, ErrNotFound, ErrSecurity, ErrType, ErrUnknown };
enum PermissionCode : int32_t { PermGranted, PermPrompt, PermDenied, PermUnsupported };
enum OperationCode : int32_t { OpNone, OpRead, OpWrite };

} // namespace

// Clipboard data: nothing was read or pasted.
const char16_t* Extension::ClipboardText() {
    return Runtime.CopyTextToHost(u"");
}
const char16_t* Extension::PasteText() {
    return Runtime.CopyTextToHost(u"");
}

// Errors: none happened.
int32_t Extension::HasError() {
    return 0;
}
const char16_t* Extension::LastError() {
    return Runtime.CopyTextToHost(u"");
}
const char16_t* Extension::LastErrorMessage() {
    return Runtime.CopyTextToHost(u"");
}
int32_t Extension::LastErrorCode() {
    return ErrOK;
}

// Permissions: the clipboard API does not exist here.
const char16_t* Extension::PermissionReadState() {
    return Runtime.CopyTextToHost(u"unsupported");
}
int32_t Extension::PermissionReadStateCode() {
    return PermUnsupported;
}
const char16_t* Extension::PermissionWriteState() {
    return Runtime.CopyTextToHost(u"unsupported");
}
int32_t Extension::PermissionWriteStateCode() {
    return PermUnsupported;
}

// Checks.
int32_t Extension::IsSupported() {
    return 0;
}
int32_t Extension::HasUserActivation() {
    return 0;
}
int32_t Extension::HasFocus() {
    return 0;
}
int32_t Extension::IsVisible() {
    return 0;
}

// Pending operation: none.
const char16_t* Extension::PendingOp() {
    return Runtime.CopyTextToHost(u"none");
}
int32_t Extension::PendingOpCode() {
    return OpNone;
}

// The code sets.
int32_t Extension::TagErrOK() {
    return ErrOK;
}
int32_t Extension::TagErrNotAllowed() {
    return ErrNotAllowed;
}
int32_t Extension::TagErrNotFound() {
    return ErrNotFound;
}
int32_t Extension::TagErrSecurity() {
    return ErrSecurity;
}
int32_t Extension::TagErrType() {
    return ErrType;
}
int32_t Extension::TagErrUnknown() {
    return ErrUnknown;
}
const char16_t* Extension::TagErrNameOK() {
    return Runtime.CopyTextToHost(u"OK");
}
const char16_t* Extension::TagErrNameNotAllowed() {
    return Runtime.CopyTextToHost(u"NotAllowedError");
}
const char16_t* Extension::TagErrNameNotFound() {
    return Runtime.CopyTextToHost(u"NotFoundError");
}
const char16_t* Extension::TagErrNameSecurity() {
    return Runtime.CopyTextToHost(u"SecurityError");
}
const char16_t* Extension::TagErrNameType() {
    return Runtime.CopyTextToHost(u"TypeError");
}
const char16_t* Extension::TagErrNameUnknown() {
    return Runtime.CopyTextToHost(u"UnknownError");
}
int32_t Extension::TagPermGranted() {
    return PermGranted;
}
int32_t Extension::TagPermPrompt() {
    return PermPrompt;
}
int32_t Extension::TagPermDenied() {
    return PermDenied;
}
int32_t Extension::TagPermUnsupported() {
    return PermUnsupported;
}
const char16_t* Extension::TagPermNameGranted() {
    return Runtime.CopyTextToHost(u"granted");
}
const char16_t* Extension::TagPermNamePrompt() {
    return Runtime.CopyTextToHost(u"prompt");
}
const char16_t* Extension::TagPermNameDenied() {
    return Runtime.CopyTextToHost(u"denied");
}
const char16_t* Extension::TagPermNameUnsupported() {
    return Runtime.CopyTextToHost(u"unsupported");
}
int32_t Extension::TagOpNone() {
    return OpNone;
}
int32_t Extension::TagOpRead() {
    return OpRead;
}
int32_t Extension::TagOpWrite() {
    return OpWrite;
}
const char16_t* Extension::TagOpNameNone() {
    return Runtime.CopyTextToHost(u"none");
}
const char16_t* Extension::TagOpNameRead() {
    return Runtime.CopyTextToHost(u"read");
}
const char16_t* Extension::TagOpNameWrite() {
    return Runtime.CopyTextToHost(u"write");
}
