// Actions: the HTML5 runtime does the clipboard work; on Windows each one does nothing.
#include "extensions/quillmoth/extension.h"

void Extension::WriteText(const char16_t*) {}
void Extension::ReadText() {}
void Extension::ClearClipboard() {}
void Extension::EnablePasteCapture(const char16_t*, int32_t) {}
void Extension::DisablePasteCapture() {}
void Extension::ArmNextClickRead() {}
void Extension::ArmNextClickWrite(const char16_t*) {}
void Extension::QueryReadPermission() {}
void Extension::QueryWritePermission() {}
void Extension::WarmUpReadPermission() {}
void Extension::ResetErrors() {}
void Extension::SetOperationTimeout(int32_t) {}
