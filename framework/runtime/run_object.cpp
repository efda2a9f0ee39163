// The run-object exports: the Extension's life from CreateRunObject to DestroyRunObject.
#include "framework/runtime/run_object.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/runtime/run_data_slot.h"
#include "host/exports.h"

namespace {

// Creates, drives and deletes the extension object of a run data block as the host calls in.
// CreateRunObject stores the new object's pointer in the block, the handle, pause and continue
// calls look it up there and forward through ThisExtensionClass, and DestroyRunObject deletes it.
// A null pointer means there is no object, and then those calls return 0.
constexpr uint32_t kRunDataSize = 676;
static_assert(sizeof(Host::RunData) == kRunDataSize, "the host allocates what we ask for");

} // namespace

uint32_t KESTRUNE_STDCALL GetRunObjectDataSize(Host::RunHeader*, void*) {
    return kRunDataSize;
}

int32_t KESTRUNE_STDCALL CreateRunObject(Host::RunData* rd, void* edPtr, void* createRecord) {
    if (!rd) return 0;
    // The links of the module's class, before its first object exists (once per load).
    if (Tarn::ThisExtensionClass.links) Tarn::LinkExtension(*Tarn::ThisExtensionClass.links);
    Tarn::ExtensionBase* extension = nullptr;
    try {
        extension = Tarn::ThisExtensionClass.create(rd, edPtr, createRecord);
    } catch (...) {
        Kestrune::ErrorBox(u"Out of memory",
                           u"%s ran out of memory while creating a run-time object.",
                           Kestrune::ExtensionName);
    }
    rd->Extension = extension;
    if (extension) extension->Runtime.Selection.Owner = extension;
    return 0;
}

int32_t KESTRUNE_STDCALL DestroyRunObject(Host::RunData* rd, int32_t) {
    if (!rd) return 0;
    if (Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd))
        Tarn::ThisExtensionClass.destroy(extension);
    // Cleared so that a later lookup with the declared flags gives null and nothing is deleted
    // twice.
    rd->Extension = nullptr;
    return 0;
}

int32_t KESTRUNE_STDCALL HandleRunObject(Host::RunData* rd) {
    Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd);
    return extension ? Tarn::ThisExtensionClass.handle(extension) : 0;
}

int32_t KESTRUNE_STDCALL PauseRunObject(Host::RunData* rd) {
    Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd);
    return extension ? Tarn::ThisExtensionClass.pause(extension) : 0;
}

int32_t KESTRUNE_STDCALL ContinueRunObject(Host::RunData* rd) {
    Tarn::ExtensionBase* extension = Tarn::ExtensionOf(rd);
    return extension ? Tarn::ThisExtensionClass.resume(extension) : 0;
}
