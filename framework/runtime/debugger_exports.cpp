// The debugger's exports: each finds the object's DebuggerList through its run data block.
#include "framework/runtime/extension_base.h"
#include "framework/runtime/run_data_slot.h"
#include "host/exports.h"

uint16_t* KESTRUNE_STDCALL GetDebugTree(Host::RunData* rd) {
    Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd);
    if (extension) return extension->Debugger.Tree();
    // No object: a tree without items.
    static uint16_t empty[1] = {Tarn::DebuggerList::kEndMarker};
    return empty;
}

void KESTRUNE_STDCALL GetDebugItem(char16_t* buffer, Host::RunData* rd, int32_t id) {
    Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd);
    if (extension)
        extension->Debugger.GetItem(buffer, id);
    else if (buffer)
        buffer[0] = u'\0';
}

void KESTRUNE_STDCALL EditDebugItem(Host::RunData* rd, int32_t id) {
    Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd);
    if (extension) extension->Debugger.EditItem(id);
}
