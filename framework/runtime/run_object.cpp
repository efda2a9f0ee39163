// The run-object exports: the Extension's life from CreateRunObject to DestroyRunObject.
#include "framework/runtime/run_object.h"

#include "extension/extension.h"
#include "framework/core/diagnostics.h"
#include "framework/properties/editdata_format.h"
#include "framework/runtime/run_data_slot.h"
#include "host/exports.h"

namespace {

constexpr uint32_t kRunDataSize = 676;
static_assert(sizeof(Host::RunData) == kRunDataSize, "the host allocates what we ask for");

// The slot holds the framework part; the object is always an Extension.
Extension* TheExtension(Host::RunData* rd) {
    return static_cast<Extension*>(Tarn::ExtensionOf(rd));
}

} // namespace

static_assert(Tarn::kExtensionVersion == Extension::Version,
              "the version the host is told is the extension's");
static_assert(Kestrune::kEditDataVersion == Extension::Version,
              "EDITDATA is written with the extension's version");

uint32_t KESTRUNE_STDCALL GetRunObjectDataSize(Host::RunHeader*, void*) {
    return kRunDataSize;
}

int32_t KESTRUNE_STDCALL CreateRunObject(Host::RunData* rd, void* edPtr, void* createRecord) {
    if (!rd) return 0;
    Extension* extension = nullptr;
    try {
        extension = new Extension(rd, edPtr, createRecord);
    } catch (...) {
        Kestrune::ErrorBox(u"Out of memory",
                           u"Quillmoth ran out of memory while creating a run-time object.");
    }
    rd->Extension = static_cast<Tarn::ExtensionBase*>(extension);
    if (extension) extension->Runtime.Selection.Owner = extension;
    return 0;
}

int32_t KESTRUNE_STDCALL DestroyRunObject(Host::RunData* rd, int32_t) {
    if (!rd) return 0;
    delete TheExtension(rd);
    rd->Extension = nullptr;
    return 0;
}

int32_t KESTRUNE_STDCALL HandleRunObject(Host::RunData* rd) {
    Extension* extension = TheExtension(rd);
    return extension ? extension->Handle() : 0;
}

int32_t KESTRUNE_STDCALL PauseRunObject(Host::RunData* rd) {
    Extension* extension = TheExtension(rd);
    return extension ? extension->Pause() : 0;
}

int32_t KESTRUNE_STDCALL ContinueRunObject(Host::RunData* rd) {
    Extension* extension = TheExtension(rd);
    return extension ? extension->Continue() : 0;
}
