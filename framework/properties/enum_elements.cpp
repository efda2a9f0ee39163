// EnumElts: reports every image and font identifier an object's EDITDATA holds, so the
// host can account for them; the first refusal undoes everything already accepted.
#include "framework/base/diagnostics.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/property_types.h"
#include "host/exports.h"

#include <new>
#include <utility>
#include <vector>

namespace Kestrune {
namespace Properties {

namespace {

struct Accepted {
    uint16_t* id;
    int32_t kind;
};

// Identifiers are handed over as pointers into EDITDATA: the host may rewrite them there.
// They need not be 2-byte aligned; only the host dereferences them.
uint16_t* IdAt(void* edPtr, uint32_t offset) {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(edPtr) + offset);
}

int32_t Enumerate(void* edPtr, Host::EnumElementFunction enumerate, Host::EnumElementFunction undo,
                  intptr_t a, intptr_t b) {
    const EditDataView view = ViewOfHostBlock(edPtr);
    BlockHead head;
    if (!ReadBlockHead(view, kPropertiesBlockOffset, &head)) return 0;
    std::vector<Accepted> accepted;
    auto undoAll = [&]() {
        for (auto it = accepted.rbegin(); it != accepted.rend(); ++it)
            if (undo) undo(it->id, it->kind, a, b);
    };

    uint32_t offset = FirstEntry(view, kPropertiesBlockOffset);
    for (uint32_t i = 0; i < head.propCount; ++i) {
        Entry entry;
        // A corrupt chain ends the walk: nothing beyond it can be trusted as an identifier.
        if (!ReadEntry(view, offset, &entry)) break;
        offset += entry.entrySize;
        const uint32_t value = entry.ValueOffset();
        const uint32_t size = entry.ValueSize();
        if (entry.typeId == kPropFont && size >= 2) {
            uint16_t* id = IdAt(edPtr, value);
            const int32_t r = enumerate(id, Host::kElementFont, a, b);
            if (r != 0) {
                ErrorBox(u"EnumElts", u"Adding font property %hs, font ID %hu failed! Error %d.\n",
                         ReadPropName(view, entry).title, LoadU16(view.data + value), r);
                undoAll();
                return r;
            }
            accepted.push_back(Accepted{id, Host::kElementFont});
        } else if (entry.typeId == kPropImageList && size >= 2) {
            const uint32_t count = LoadU16(view.data + value);
            // Only identifiers the entry really holds.
            const uint32_t held = (size - 2) / 2;
            for (uint32_t j = 0; j < count && j < held; ++j) {
                const uint32_t at = value + 2 + 2 * j;
                uint16_t* id = IdAt(edPtr, at);
                const int32_t r = enumerate(id, Host::kElementImage, a, b);
                if (r != 0) {
                    const std::string title = ReadPropName(view, entry).title;
                    ErrorBox(u"EnumElts",
                             u"Adding image of property %s, ID %hu failed! Error %d.\n",
                             Utf8ToWide(title), LoadU16(view.data + at), r);
                    undoAll();
                    return r;
                }
                accepted.push_back(Accepted{id, Host::kElementImage});
            }
        }
    }
    return 0;
}

} // namespace

} // namespace Properties
} // namespace Kestrune

int32_t KESTRUNE_STDCALL EnumElts(Host::MainRecord*, void* edPtr,
                                  Host::EnumElementFunction enumerate,
                                  Host::EnumElementFunction undo, intptr_t a, intptr_t b) {
    if (!edPtr || !enumerate) return 0;
    try {
        return Kestrune::Properties::Enumerate(edPtr, enumerate, undo, a, b);
    } catch (const std::bad_alloc&) {
        Kestrune::ErrorBox(u"EnumElts", u"Out of memory while listing the object's images.");
        return -1;
    }
}
