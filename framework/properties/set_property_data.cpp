// SetPropertyData: one property's new value, in place or through the host's reallocation.
#include "framework/properties/property_editing.h"

#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/properties/editdata_size.h"
#include "framework/properties/locate_block.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"
#include "host/host_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Kestrune {

namespace {} // namespace

// Replaces the value of entry index in the block at edPtr. A value of unchanged size is written
// straight into the live block. Any other size makes the method build a complete resized image,
// ask the host to reallocate, and then copy the image's properties block into the host's new
// block. edPtr is passed by reference because a successful reallocation replaces it, so callers
// must drop pointers taken from the old block. A null edPtr is ignored.
void SetPropertyData(Host::MainRecord* record, void*& edPtr, uint32_t index, const uint8_t* bytes,
                     uint32_t n) {
    if (!edPtr) return;
    const json_value& element = CurrentProperties()[static_cast<int32_t>(index)];
    const char* type = AsText(element["Type"]);
    EditDataSpan span = SpanOfHostBlock(edPtr);
    Properties::Entry entry;
    if (!Properties::DataAt(span.View(), index, &entry)) {
        ErrorBox(u"Kestrune property error",
                 u"Couldn't find property %s (JSON type %hs), failed to edit it.",
                 WideText(element["Title"]), type);
        return;
    }
    const uint32_t old = entry.ValueSize();

    // A combo box stores the chosen item's text; the sheet gives its index.
    const PropertyTypeInfo* stored = PropertyTypeInfoOf(entry.typeId);
    if (stored && stored->value == PropertyValue::ComboItem) {
        const uint32_t k = (bytes && n >= 4) ? LoadU32(bytes) : UINT32_MAX;
        // An index too large for int32_t becomes -1 instead of wrapping to some other position.
        // Only a string item supplies bytes below; anything else becomes an empty value.
        const json_value& item = element["Items"][static_cast<int32_t>(k > INT32_MAX ? -1 : k)];
        bytes = item.type == json_string ? reinterpret_cast<const uint8_t*>(item.u.string.ptr)
                                         : nullptr;
        n = item.type == json_string ? item.u.string.length : 0;
    }
    // From here on a null pointer and a length of 0 go together, so the later copies need only
    // test n.
    if (!bytes) n = 0;

    // With equal sizes no offset, entrySize or total changes, so the host is not asked for memory
    // and edPtr stays as it is.
    if (n == old) {
        if (n) std::memcpy(span.data + entry.ValueOffset(), bytes, n);
        return;
    }
    // Only a text may be empty.
    if (n == 0 && !IsStringType(type, false))
        ErrorBox(u"Kestrune property error", u"Property size of property %s (JSON type %hs) is 0!",
                 WideText(element["Title"]), type);

    eHeader header;
    Properties::BlockHead head;
    ReadEHeader(span.View(), &header);
    Properties::ReadBlockHead(span.View(), kPropertiesBlockOffset, &head); // DataAt read it
    if (header.extSizeBytes != head.totalSizeBytes) {
        const int32_t answer = WarningYesNoBox(
            u"Kestrune property warning",
            u"Change to property \"%s\" (JSON type \"%hs\") caused reserved size to be different "
            u"to "
            u"actual size. Press Yes to set it to Fusion's size (may corrupt properties).\nPress "
            u"No to cancel property change.",
            WideText(element["Title"]), type);
        // Answering No returns before anything in the block has been written.
        if (answer != kBoxAnswerYes) return;
        head.totalSizeBytes = header.extSizeBytes;
        // This goes into the live block at once, so it remains even if a later step gives up.
        span.PutU32(kPropertiesBlockOffset + kBlockTotalSizeBytesAt, head.totalSizeBytes);
    }

    // The total now equals the block's own size, and the entry lies inside the block, so
    // none of these can wrap.
    const uint32_t total = span.size;
    const uint32_t p = entry.ValueOffset();
    // The bytes behind the old value, which must move when the size changes. With total 100, p 60,
    // old 4 and n 10, rest is 36 and the new size is 106: 60 bytes stay, 10 are new, and the tail
    // moves from offset 64 to 70.
    const uint32_t rest = total - p - old;
    // Computed in 64 bits so that a sum above UINT32_MAX is detected below rather than wrapping to
    // a small allocation.
    const uint64_t wanted = static_cast<uint64_t>(total) - old + n;
    if (wanted > UINT32_MAX) {
        ErrorBox(u"Kestrune property error", u"Out of memory attempting to rewrite properties!");
        return;
    }
    const uint32_t newSize = static_cast<uint32_t>(wanted);
    // The image is built apart from the live block and before the reallocation, because the old
    // bytes may no longer be readable at edPtr afterwards.
    uint8_t* copy = static_cast<uint8_t*>(std::calloc(newSize, 1));
    if (!copy) {
        ErrorBox(u"Kestrune property error", u"Out of memory attempting to rewrite properties!");
        return;
    }
    if (newSize > kEditDataSizeLimit)
        ErrorBox(u"Kestrune property error",
                 u"Need %zu bytes, but EDITDATA can only store %u bytes!",
                 static_cast<size_t>(newSize), kEditDataSizeLimit);

    std::memcpy(copy, span.data, p);
    if (n) std::memcpy(copy + p, bytes, n);
    std::memcpy(copy + p + n, span.data + p + old, rest);
    StoreU32(copy + kPropertiesBlockOffset + kBlockTotalSizeBytesAt, newSize);
    // entrySize covers the fixed fields, the title and the value, so it must follow n; a walk over
    // the entries adds it to reach the next one.
    StoreU32(copy + entry.offset + kEntrySizeAt, kEntryTitleAt + entry.titleLength + n);

    void* moved = nullptr;
    if (record && record->CallFunction)
        moved = reinterpret_cast<void*>(record->CallFunction(edPtr, Host::kCallReallocEditData,
                                                             reinterpret_cast<intptr_t>(edPtr),
                                                             static_cast<intptr_t>(newSize), 0));
    // edPtr has not been reassigned yet, so the caller keeps its old pointer when the host
    // refuses.
    if (!moved) {
        ErrorBox(u"Property Error",
                 u"NULL returned from EDITDATA reallocation. Property changed cancelled.");
        std::free(copy);
        return;
    }
    // The host set the new block's header; the properties block follows it wherever each
    // header says, and the copy never runs past either block.
    const EditDataView copyView{copy, newSize};
    const uint32_t from = Properties::LocatePropertiesBlock(copyView);
    uint8_t* block = static_cast<uint8_t*>(moved);
    // The smaller of the size found in the host's block and the size asked for limits the copy.
    const uint32_t movedSize = std::min(ViewOfHostBlock(block).size, newSize);
    const uint32_t to = Properties::LocatePropertiesBlock(EditDataView{block, movedSize});
    if (from < newSize && to < movedSize)
        std::memcpy(block + to, copy + from, std::min(newSize - from, movedSize - to));
    edPtr = moved;
    std::free(copy);
}

} // namespace Kestrune
