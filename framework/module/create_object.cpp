// CreateObject: a new object's EDITDATA from the definition's defaults.
#include "framework/base/diagnostics.h"
#include "framework/base/host_compat.h"
#include "framework/module/module_entry.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/editdata_size.h"
#include "host/exports.h"
#include "platform/os.h"

#include <cstring>

using namespace Kestrune;

namespace {

int32_t Create(Host::MainRecord* record, void* edPtr) {
    if (!HostIsCompatible(record) || !edPtr) return -1;
    AdoptMainRecord(record, edPtr);

    void* handle = Properties::BuildEditData(record);
    if (!handle) return -1;
    uint8_t* built = static_cast<uint8_t*>(Os::GlobalLockBlock(handle));
    if (!built) {
        Os::GlobalFreeBlock(handle);
        return -1;
    }
    const uint32_t builtSize = LoadU32(built + kExtSizeBytesAt);
    // The host's object identifier is the host's, whatever the builder wrote.
    std::memcpy(built + kExtObjectIdAt, static_cast<uint8_t*>(edPtr) + kExtObjectIdAt, 4);

    const uint32_t hostSize = LoadU32(static_cast<uint8_t*>(edPtr) + kExtSizeBytesAt);
    const uint32_t totalSize = LoadU32(built + kPropertiesBlockOffset + kBlockTotalSizeBytesAt);
    void* target = edPtr;
    if (totalSize != hostSize) {
        // The host allocated what the calculation said, so the two agree when the builder
        // is the one that differs: its size says which of them is wrong.
        ErrorBox(u"EDITDATA size mismatch",
                 u"Fusion provided an EDITDATA of %zu bytes, but GetEDITDATASizeFromJSON "
                 u"calculation was %hu bytes expected (the EDITDATA built is %u bytes).\nThis "
                 u"is a Kestrune bug!",
                 static_cast<size_t>(hostSize), GetEDITDATASizeFromJSON(), totalSize);
        target = record->CallFunction
                     ? reinterpret_cast<void*>(record->CallFunction(
                           edPtr, Host::kCallReallocEditData, reinterpret_cast<intptr_t>(edPtr),
                           static_cast<intptr_t>(builtSize), 0))
                     : nullptr;
        if (!target) {
            Os::GlobalUnlockBlock(handle);
            Os::GlobalFreeBlock(handle);
            ErrorBox(u"Initialisation failure", u"Initialising extension failed: error %d.", 12);
            return -1;
        }
    }
    std::memcpy(target, built, builtSize);
    Os::GlobalUnlockBlock(handle);
    Os::GlobalFreeBlock(handle);
    return 0;
}

} // namespace

// An exception is logged and turned into -1, the same answer as an ordinary failure.
int32_t KESTRUNE_STDCALL CreateObject(Host::MainRecord* record, void*, void* edPtr) {
    try {
        return Create(record, edPtr);
    } catch (...) {
        LogSwallowedException(u"CreateObject");
        return -1;
    }
}
