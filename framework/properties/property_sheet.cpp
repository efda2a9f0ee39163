// The property-sheet exports: the table for the sheet, values, and checkboxes.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_editing.h"
#include "framework/properties/property_types.h"
#include "host/exports.h"
#include "platform/os.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Kestrune;

namespace {

// The JSON index of id when it names an element of "Properties", else false.
bool ElementIndex(uint32_t id, uint32_t* index) {
    // The identifier's distance from 0x80000 is the JSON index, so 0x80003 gives 3. That alone
    // says nothing about the definition, which may have fewer elements, so the index is also held
    // against the count before a caller uses it.
    if (!IndexOfPropId(id, index)) return false;
    const json_value& properties = CurrentProperties();
    return properties.type != json_null && *index < properties.Count();
}

// The bytes a value object of one of the recognised tags carries, in the stored form.
// False for a tag it does not know (after its box) or a refused DATA.
bool ValueBytes(Host::PropValue* value, uint32_t tag, uint32_t index, std::string& out) {
    // The value object is read by fixed byte offsets, and the tag alone decides how many bytes are
    // taken. Only a tag obtained from this same object may be passed.
    const uint8_t* object = reinterpret_cast<const uint8_t*>(value);
    switch (tag) {
    case Host::kTagInt:
    case Host::kTagDword:
    case Host::kTagFloat:
        // The 32-bit kinds are copied as raw bytes, so a float keeps its bit pattern and is not
        // converted to an integer.
        out.assign(reinterpret_cast<const char*>(object + Host::kValue32At), 4);
        return true;
    case Host::kTagSize:
        // A size is two 32-bit numbers that begin where a single one would, hence 8 bytes from the
        // same offset.
        out.assign(reinterpret_cast<const char*>(object + Host::kValue32At), 8);
        return true;
    case Host::kTagInt64:
    case Host::kTagDouble:
        out.assign(reinterpret_cast<const char*>(object + Host::kValue64At), 8);
        return true;
    default:
        break;
    }

    const char16_t* wide = nullptr;
    char16_t* converted = nullptr;
    // The text tags keep a pointer at this offset. It is copied out bytewise, so the read makes no
    // demand on the object's alignment.
    std::memcpy(&wide, object + Host::kTextPointerAt, sizeof wide);
    if (tag == Host::kTagData) {
        const json_value& element = CurrentProperties()[static_cast<int32_t>(index)];
        // DATA is accepted for text and combo box types alone. It then takes the same path as wide
        // text below, so its pointer is read as zero-terminated UTF-16.
        if (!IsStringType(AsText(element["Type"]), true)) {
            const json_value& title = element["Title"];
            ErrorBox(u"Kestrune property error", u"Got Buff type for non-string property \"%s\".",
                     WideText(title));
            return false;
        }
    } else if (tag == Host::kTagAnsi) {
        const char* ansi = nullptr;
        std::memcpy(&ansi, object + Host::kTextPointerAt, sizeof ansi);
        // A null ANSI pointer counts as an empty text. The converted copy belongs to this function
        // and must live until WideToUtf8 has read it; wide only borrows it.
        converted = Os::AnsiToWideAlloc(ansi ? ansi : "");
        if (!converted) return false;
        wide = converted;
    } else if (tag != Host::kTagWide) {
        InfoBox(u"Custom property",
                u"Assuming class ID %i is custom - but no custom code yet written.",
                static_cast<int32_t>(tag));
        return false;
    }
    // The terminator is not counted, because text is stored as UTF-8 without one. The stored size
    // can differ from the unit count: u"é" is one unit here and two bytes in out.
    size_t length = 0;
    if (wide)
        while (wide[length])
            ++length;
    out = WideToUtf8(wide ? wide : u"", length);
    // converted is still null for wide text and DATA, where freeing does nothing; the host's own
    // text is never freed here.
    std::free(converted);
    return true;
}

} // namespace

int32_t KESTRUNE_STDCALL GetProperties(Host::MainRecord* record, void* edPtr, int32_t) {
    try {
        // The header is read for the trace line only. The table handed over below does not depend
        // on the saved version.
        if (edPtr) {
            eHeader header;
            ReadEHeader(ViewOfHostBlock(edPtr), &header);
            TraceLine(u"GetProperties: EDITDATA version %u.\n", header.extVersion);
        }
        const bool haveRecord = record && record->CallFunction;
        // A missing table is reported even when there is no usable record. The insert call passes
        // the table's address, so the table has to outlive this call.
        if (!Tarn::SDKPointer || !Tarn::SDKPointer->EdittimeProperties)
            ErrorBox(u"Property error",
                     u"Call to DLL_GetProperties without valid EdittimeProperties.");
        else if (haveRecord)
            record->CallFunction(edPtr, Host::kCallInsertProperties,
                                 reinterpret_cast<intptr_t>(Tarn::SDKPointer->EdittimeProperties),
                                 1, 1);
        // The refresh comes after the insertion and is also asked for when the table was missing.
        if (haveRecord) record->CallFunction(edPtr, Host::kCallRefreshObject, 0, 0, 0);
    } catch (...) {
        // No exception may travel out through the host's calling frames, so each export that can
        // throw catches everything, logs it and falls back to a plain answer.
        LogSwallowedException(u"GetProperties");
    }
    return 1;
}

void KESTRUNE_STDCALL ReleaseProperties(Host::MainRecord*, void*, int32_t) {}

// Every property is reported as enabled, whatever its identifier or the object's state.
int32_t KESTRUNE_STDCALL IsPropEnabled(Host::MainRecord*, void*, uint32_t) {
    return 1;
}

Host::PropValue* KESTRUNE_STDCALL GetPropValue(Host::MainRecord*, void* edPtr, uint32_t id) {
    try {
        eHeader header;
        const EditDataView view = ViewOfHostBlock(edPtr);
        // An unreadable header gives null without a box; the boxes below need its version number.
        if (!ReadEHeader(view, &header)) return nullptr;
        // The versions must agree before any entry is looked at. With a current version of 5, an
        // object saved as 4 stops here and one saved as 6 stops at the next test, each with its
        // own advice to the user.
        if (header.extVersion < ExtensionVersion) {
            ErrorBox(u"Version upgrade failure",
                     u"Extension version mismatch (MFA is %lu, real ext is %i). Fusion should have "
                     u"called UpdateEditStructure, but didn't.",
                     static_cast<unsigned long>(header.extVersion),
                     static_cast<int32_t>(ExtensionVersion));
            return nullptr;
        }
        if (header.extVersion > ExtensionVersion) {
            ErrorBox(u"Version upgrade failure",
                     u"Extension version mismatch (MFA is %lu, real ext is %i). You should update "
                     u"the %s extension immediately, WITHOUT saving the MFA first.",
                     static_cast<unsigned long>(header.extVersion),
                     static_cast<int32_t>(ExtensionVersion), ExtensionName);
            return nullptr;
        }
        // Only an object of the current version gets this far, so an offset of 0 means the same
        // version number was once saved without a properties block.
        if (header.extPrivateOffset == 0) {
            ErrorBox(
                u"No smart properties",
                u"MFA ext version %lu was saved WITHOUT smart properties, but current extension "
                u"has same version %d WITH smart properties.\n\nDid the extension developer "
                u"upgrade the extension to smart properties without incrementing "
                u"Extension::Version?",
                static_cast<unsigned long>(header.extVersion),
                static_cast<int32_t>(ExtensionVersion));
            return nullptr;
        }
        return GetProperty(view, id);
    } catch (...) {
        LogSwallowedException(u"GetPropValue");
        return nullptr;
    }
}

void KESTRUNE_STDCALL SetPropValue(Host::MainRecord* record, void* edPtr, uint32_t id,
                                   Host::PropValue* value) {
    try {
        // The tag is asked for through the object's table, so both pointers are tested before the
        // call.
        if (!value || !value->table || !edPtr) return;
        const uint32_t tag = value->table->ClassTag(value);
        uint32_t index = 0;
        if (!ElementIndex(id, &index)) {
            TraceLine(u"SetPropValue: ignoring property ID %u.\n", id);
            return;
        }
        std::string bytes;
        // A refused value ends the call before anything is written, so the saved value stays as it
        // was.
        if (!ValueBytes(value, tag, index, bytes)) return;
        // edPtr goes in by reference and may point at a new block afterwards. Code added after
        // this call must use the updated pointer and take no view from before it.
        SetPropertyData(record, edPtr, index, reinterpret_cast<const uint8_t*>(bytes.data()),
                        static_cast<uint32_t>(bytes.size()));
    } catch (...) {
        LogSwallowedException(u"SetPropValue");
    }
}

int32_t KESTRUNE_STDCALL GetPropCheck(Host::MainRecord*, void* edPtr, uint32_t id) {
    try {
        uint32_t index = 0;
        if (!edPtr || !ElementIndex(id, &index)) return 0;
        const EditDataView view = ViewOfHostBlock(edPtr);
        Properties::BlockHead head;
        // An index can be valid in the definition and still lie past the saved entries. With 12
        // elements defined and 10 saved, index 11 passes ElementIndex, fails here, and is answered
        // with the box and 0.
        if (Properties::ReadBlockHead(view, kPropertiesBlockOffset, &head) &&
            index < head.propCount) {
            bool checked = false;
            return Properties::ReadCheckboxBit(view, kPropertiesBlockOffset, index, &checked) &&
                           checked
                       ? 1
                       : 0;
        }
        ErrorBox(
            u"Kestrune property error",
            u"Can't read property checkbox for property ID %d, the valid ID range is 0 to %hu.",
            static_cast<int32_t>(index), head.propCount);
    } catch (...) {
        LogSwallowedException(u"GetPropCheck");
    }
    return 0;
}

void KESTRUNE_STDCALL SetPropCheck(Host::MainRecord*, void* edPtr, uint32_t id, int32_t checked) {
    try {
        uint32_t index = 0;
        if (!edPtr || !ElementIndex(id, &index)) return;
        const EditDataSpan span = SpanOfHostBlock(edPtr);
        Properties::BlockHead head;
        // The same range test as in GetPropCheck, but a failure is silent and leaves the block
        // untouched.
        if (!Properties::ReadBlockHead(span.View(), kPropertiesBlockOffset, &head) ||
            index >= head.propCount)
            return;
        // The state is one bit of the existing block, so nothing is reallocated and the record is
        // not needed. Any nonzero checked sets the bit.
        Properties::WriteCheckboxBit(span, kPropertiesBlockOffset, index, checked != 0);
    } catch (...) {
        LogSwallowedException(u"SetPropCheck");
    }
}
