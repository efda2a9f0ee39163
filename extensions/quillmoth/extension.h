// Quillmoth's Extension: the clipboard object as it runs on Windows.
//
// The clipboard work belongs to the HTML5 runtime; here the object is inert. Every
// action does nothing, every condition is false and every expression answers the value
// that stands for "not supported" or "nothing pending". The definition that names these
// functions (titles, parameters, menus, properties) is extensions/quillmoth/Quillmoth.json.
//
// Each entry of the definition is one member function below, linked to its entry in Links
// (extension.cpp), which the compiler checks against the header the build generates from
// the definition; docs/authors-guide.md gives the three steps, the types a
// function takes and returns, and what Tarn::ExtensionBase (Runtime, Debugger) offers.
#pragma once

#include "entries/Quillmoth.h"
#include "framework/runtime/extension_base.h"

#include <cstdint>

class Extension : public Tarn::ExtensionBase {
  public:
    // Built by CreateRunObject for every object of a running frame. The object's
    // properties (edPtr) are for the HTML5 runtime; nothing here reads them.
    Extension(Host::RunData* rd, void* edPtr, void* createRecord);

    // Every entry of the definition and the member function it calls.
    static const Tarn::LinkList Links;

    // Once per frame loop: 1 tells the host not to call again.
    int32_t Handle();
    // The frame was paused or resumed: nothing to do (0).
    int32_t Pause();
    int32_t Continue();

    // --- Actions ---------------------------------------------------------------------
    void WriteText(const char16_t* text);
    void ReadText();
    void ClearClipboard();
    void EnablePasteCapture(const char16_t* elementId, int32_t captureOnDocument);
    void DisablePasteCapture();
    void ArmNextClickRead();
    void ArmNextClickWrite(const char16_t* text);
    void QueryReadPermission();
    void QueryWritePermission();
    void WarmUpReadPermission();
    void ResetErrors();
    void SetOperationTimeout(int32_t milliseconds);

    // --- Conditions ------------------------------------------------------------------
    // Triggered by the HTML5 runtime's events; never on Windows.
    bool OnReadSuccess();
    bool OnReadFailed();
    bool OnWriteSuccess();
    bool OnWriteFailed();
    bool OnTimeout();
    bool OnPaste();
    bool OnReadPermissionResult();
    bool OnWritePermissionResult();
    bool OnArmedGestureFired();
    // Evaluated each loop.
    bool IsApiSupportedCondition();
    bool HasUserActivationCondition();
    bool HasFocusCondition();
    bool IsVisibleCondition();

    // --- Expressions -----------------------------------------------------------------
    const char16_t* ClipboardText();
    const char16_t* PasteText();
    int32_t HasError();
    const char16_t* LastError();
    const char16_t* LastErrorMessage();
    int32_t LastErrorCode();
    const char16_t* PermissionReadState();
    int32_t PermissionReadStateCode();
    const char16_t* PermissionWriteState();
    int32_t PermissionWriteStateCode();
    int32_t IsSupported();
    int32_t HasUserActivation();
    int32_t HasFocus();
    int32_t IsVisible();
    const char16_t* PendingOp();
    int32_t PendingOpCode();
    // The three code sets, as numbers and as names.
    int32_t TagErrOK();
    int32_t TagErrNotAllowed();
    int32_t TagErrNotFound();
    int32_t TagErrSecurity();
    int32_t TagErrType();
    int32_t TagErrUnknown();
    const char16_t* TagErrNameOK();
    const char16_t* TagErrNameNotAllowed();
    const char16_t* TagErrNameNotFound();
    const char16_t* TagErrNameSecurity();
    const char16_t* TagErrNameType();
    const char16_t* TagErrNameUnknown();
    int32_t TagPermGranted();
    int32_t TagPermPrompt();
    int32_t TagPermDenied();
    int32_t TagPermUnsupported();
    const char16_t* TagPermNameGranted();
    const char16_t* TagPermNamePrompt();
    const char16_t* TagPermNameDenied();
    const char16_t* TagPermNameUnsupported();
    int32_t TagOpNone();
    int32_t TagOpRead();
    int32_t TagOpWrite();
    const char16_t* TagOpNameNone();
    const char16_t* TagOpNameRead();
    const char16_t* TagOpNameWrite();
};
