// UpdateEditStructure: version and hash decisions, the taken-over data area, and the
// conversion of old data through the reader chain.
#include "framework/properties/upgrade.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/json_property_reader.h"
#include "framework/properties/locate_block.h"
#include "framework/properties/presmart_reader.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/smart_reader.h"
#include "framework/properties/upgrade_report.h"
#include "host/exports.h"
#include "host/host_records.h"

#include <new>

namespace Kestrune {
namespace Properties {

namespace {

std::vector<ChainReader> UpgradeReaders() {
    return {
        {&ThePreSmartPropertyReader(), "PreSmartPropertyReader",
         u"Pre-smart property reader init failed; will be excluded.\n"},
        {&TheSmartPropertyReader(), "SmartPropertyReader",
         u"Smart property reader init failed; will be excluded.\n"},
        {&TheJSONPropertyReader(), "JSONPropertyReader",
         u"JSON property reader init failed; will be excluded.\n"},
    };
}

// The old block's data area (checkbox bytes and entries) when it can be taken over as it
// stands: it must end at the old totalSizeBytes inside the old EDITDATA and hold exactly
// propCount whole entries, each of its property's type (equal hashes cannot vouch for
// damaged entries), or the new block would not be consistent.
bool TakeableDataArea(EditDataView view, uint32_t blockOffset, const BlockHead& head,
                      uint32_t* start, uint32_t* end) {
    const uint64_t first = uint64_t(blockOffset) + kPropertiesHeadBytes;
    if (head.totalSizeBytes > view.size || first > head.totalSizeBytes) return false;
    uint64_t offset = first + CheckboxByteCount(head.propCount);
    for (uint32_t i = 0; i < head.propCount; ++i) {
        Entry entry;
        if (offset >= head.totalSizeBytes ||
            !ReadEntry(EditDataView{view.data, head.totalSizeBytes}, uint32_t(offset), &entry))
            return false;
        if (entry.typeId != PropertyTypeCode(i)) return false;
        offset += entry.entrySize;
    }
    if (offset != head.totalSizeBytes) return false;
    *start = uint32_t(first);
    *end = head.totalSizeBytes;
    return true;
}

} // namespace

std::u16string ObjectNameForMessages(Host::MainRecord* record, void* oldEditData) {
    const std::u16string extension = ExtensionName;
    if (!record || !record->CallFunction || !oldEditData) return extension;
    const intptr_t answer = record->CallFunction(oldEditData, Host::kCallObjectName, 0, 0, 0);
    const char16_t* name = reinterpret_cast<const char16_t*>(answer);
    if (!name || !name[0] || name == extension) return extension;
    return name + (u" (" + extension + u")");
}

void* UpgradeStoredEditData(Host::MainRecord* record, void* oldEditData) {
    const EditDataView view = ViewOfHostBlock(oldEditData);
    eHeader old;
    ReadEHeader(view, &old); // the view always holds the 20-byte header
    TraceLine(u"UpdateEditStructure called; MFA/old version %u, current/new version %i.\n",
              old.extVersion, int32_t(ExtensionVersion));
    if (old.extVersion == ExtensionVersion) {
        TraceLine(u"UpdateEditStructure aborting: versions are equivalent.\n");
        return nullptr;
    }
    if (old.extVersion > ExtensionVersion) {
        TraceLine(u"UpdateEditStructure warning: MFA version is greater than current version.\n");
        WarningBox(u"Property update warning",
                   u"%s MFA extension version %u is greater than current %s ext version %d. Is the "
                   u"installed extension out of date?",
                   ExtensionName, old.extVersion, ExtensionName, int32_t(ExtensionVersion));
        return nullptr;
    }
    const Tarn::SDK* sdk = Tarn::SDKPointer;
    // Without the framework object there is no definition to convert to: converting would
    // replace every stored value with nothing.
    if (!sdk) return nullptr;
    const std::u16string objectName = ObjectNameForMessages(record, oldEditData);
    const uint32_t count = CurrentPropertyCount();

    UpgradeContext context;
    context.oldEditData = view.data;
    context.oldEditDataSize = view.size;
    context.jsonProperties = &CurrentProperties();

    if (old.extPrivateOffset != 0) {
        const uint32_t blockOffset = LocatePropertiesBlock(view);
        TraceLine(u"Note: oldOffset = %i, newOffset is %i.\n", int32_t(old.extPrivateOffset),
                  int32_t(kPropertiesBlockOffset));
        context.oldBlock = view.data + blockOffset;
        context.oldBlockOffset = blockOffset;
        BlockHead head;
        const bool hasHead = ReadBlockHead(view, blockOffset, &head);
        // Equal hashes cannot see Text, Folder, Edit button or Group entries added or
        // removed: a different propCount would misalign every entry, so convert instead.
        if (hasHead && head.hashTitlesAndTypes == ~sdk->hashTitlesAndTypes &&
            head.propCount == count) {
            if (old.extPrivateOffset == kPropertiesBlockOffset) {
                TraceLine(u"Prop offsets are same. Replacing extVersion as %i and ignoring "
                          u"difference.",
                          int32_t(ExtensionVersion));
                StoreU32(static_cast<uint8_t*>(oldEditData) + kExtVersionAt, ExtensionVersion);
                return nullptr;
            }
            uint32_t start = 0, end = 0;
            if (TakeableDataArea(view, blockOffset, head, &start, &end)) {
                TraceLine(u"Prop offsets changed, but hashes are the same. Jumping to output.\n");
                return WriteNewEditData(&old, count, view.data + start, end - start);
            }
        }
        if (hasHead && head.hashTypes == ~sdk->hashTypes)
            TraceLine(u"Note: Types the same arrangement, but names changed. Assuming cosmetic "
                      u"change.\n");
        else
            TraceLine(u"Types and names are both different.\n");
    } else {
        TraceLine(u"Non-smart properties: skipping hash check, since the upgrade to smart "
                  u"properties is needed.\n");
    }

    ConvertedData converted;
    if (!ConvertProperties(context, UpgradeReaders(), converted)) return nullptr;
    ReportUpgrade(record, count, objectName, old.extVersion, context.resetCount, context.resetList);

    std::vector<uint8_t> data;
    data.reserve(converted.checkboxBytes.size() + converted.entries.size());
    data.insert(data.end(), converted.checkboxBytes.begin(), converted.checkboxBytes.end());
    data.insert(data.end(), converted.entries.begin(), converted.entries.end());
    return WriteNewEditData(&old, count, data.data(), data.size());
}

} // namespace Properties
} // namespace Kestrune

void* KESTRUNE_STDCALL UpdateEditStructure(Host::MainRecord* record, void* oldEditData) {
    using namespace Kestrune::Properties;
    if (!oldEditData) return BuildEditData(record);
    try {
        return UpgradeStoredEditData(record, oldEditData);
    } catch (const std::bad_alloc&) {
        ShowPropertyBuildOutOfMemory();
        return nullptr;
    }
}
