// BuildEditData: the reader chain and the writing of a new EDITDATA.
#include "framework/properties/build_editdata.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/properties/editdata_size.h"
#include "framework/properties/json_property_reader.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_types.h"
#include "platform/os.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Kestrune {
namespace Properties {

namespace {

// A property counts as having a checkbox if it is one, or if its definition gives
// "CheckboxDefaultState" with a value of whatever type, false included.
bool HasCheckbox(const json_value& element) {
    return PropertyTypeCodeOf(element) == kPropCheckbox ||
           element["CheckboxDefaultState"].type != json_none;
}

// Erasing keeps the order of the remaining readers, which is their order of preference.
void Remove(std::vector<ChainReader>& chain, size_t at) {
    chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(at));
}

// The candidates whose Initialise answers Found, in order; an empty chain is shown.
std::vector<ChainReader> InitialisedChain(UpgradeContext& context,
                                          const std::vector<ChainReader>& candidates) {
    TraceLine(u"User converter does not exist; will be excluded.\n");
    std::vector<ChainReader> chain;
    for (const ChainReader& candidate : candidates) {
        // Each candidate gets a result of its own, so nothing from a failed one carries over to
        // the next.
        ReaderResult result;
        candidate.reader->Initialise(context, result);
        // Any answer but Found keeps the reader out, for the values as well as for the checkbox
        // pass.
        if (result.kind == Found)
            chain.push_back(candidate);
        else
            TraceLine(candidate.initFails);
    }
    if (!chain.empty()) return chain;
    // Only the wording depends on the run mode; in both cases the empty chain makes
    // ConvertProperties return false.
    if (RunMode == RunModes::Quiet)
        ErrorBox(u"Property reading error", u"Setting up %s object properties from JSON failed.",
                 ExtensionName);
    else
        ErrorBox(u"Property conversion error",
                 u"All %s property readers have failed. Your property data is corrupt beyond "
                 u"recovery or reset. Please re-add the object to frame.",
                 ExtensionName);
    return chain;
}

enum class Question { Value, Checkbox };

// Asks the chain's readers in turn about property index until one answers Found: a reader
// that answers Excluded leaves the chain, an Error is shown and the next reader asked.
// Answers the position of the reader that found it, or chain.size().
size_t AskChain(std::vector<ChainReader>& chain, Question question, uint32_t index,
                ReaderResult& result) {
    size_t at = 0;
    while (at < chain.size()) {
        // Clears the previous reader's answer, so that its data or checkbox state can't be taken
        // for this one's.
        result.Reset();
        if (question == Question::Value)
            chain[at].reader->ReadProperty(index, result);
        else
            chain[at].reader->ReadPropertyCheckbox(index, result);
        if (result.kind == Found) return at;
        if (result.kind == Excluded) {
            // The position is not advanced, because the next reader has moved into it: with A, B,
            // C and at = 1, removing B puts C at 1. The chain is the caller's, so the reader also
            // stays out for later properties.
            Remove(chain, at);
            continue;
        }
        // A reader that reports an Error keeps its place and is asked again for the next property.
        // Other answers that are not Found pass on without a box.
        if (result.kind == Error) {
            if (question == Question::Value) {
                // The text is fetched and shown before ReleaseData below, as it belongs to the
                // result.
                const char16_t* text = result.ErrorText();
                WarningBox(u"Property conversion error",
                           u"%hs converter encountered a failure: "
                           u"%s. Delegating.",
                           chain[at].name, text && text[0] ? text : u"unknown error");
            } else {
                ErrorBox(u"Property conversion error",
                         u"Couldn't read check box of some properties. Delegating.");
            }
            result.ReleaseData();
        }
        ++at;
    }
    return at;
}

// Next lets ConvertProperties go on to the following property; Stop makes it give up the whole
// conversion.
enum class Step { Next, Stop };

// Appends property i's entry from the chain's answer (an empty value when none found it)
// and takes its checkbox state when it waits for one. Stop after the box when the value
// cannot be stored.
Step AppendProperty(ConvertedData& out, uint32_t i, const json_value& element,
                    const ChainReader* reader, ReaderResult& result, uint8_t& waiting) {
    const char* type = AsText(element["Type"]);
    const json_value& titleItem = element["Title"];
    // For a type without a title, or a "Title" that is not a string, the entry is written with an
    // empty title of 0 bytes.
    const bool titled = !IsTitleLessType(type) && titleItem.type == json_string;
    const char* title = titled ? titleItem.u.string.ptr : "";
    const size_t titleBytes = titled ? titleItem.u.string.length : 0;
    const uint16_t typeId = PropertyTypeCodeOf(element);

    if (!reader) {
        // A quiet run skips the box but still writes the empty entry below.
        if (RunMode != RunModes::Quiet)
            ErrorBox(u"Property conversion error",
                     u"All converters have failed for property %i (%s). Your property data is "
                     u"corrupt beyond recovery or reset. Please re-add the object to frame.",
                     static_cast<int32_t>(i), WideText(titleItem));
        // An empty value keeps one entry per property, as propCount promises.
        if (AppendEntry(out.entries, typeId, title, titleBytes, nullptr, 0)) return Step::Next;
        ShowPropertyBuildOutOfMemory();
        return Step::Stop;
    }

    TraceLine(u"Prop index %zu (%hs) was read by reader %hs (%hs checkbox).\n",
              static_cast<size_t>(i), title, reader->name,
              result.checkbox >= 0 ? "with" : "without");
    const bool appended =
        AppendEntry(out.entries, typeId, title, titleBytes, result.data, result.size);
    // The size is kept for the message below, since the result's data is released before the
    // outcome is looked at. Releasing it here covers both the success and the failure path.
    const uint32_t valueSize = result.size;
    result.ReleaseData();
    if (!appended) {
        // A failed append has two causes, told apart by size: a value over the limit is named with
        // its numbers, and anything else is reported as lack of memory.
        if (valueSize > kEditDataMaxValueBytes)
            ErrorBox(u"Property conversion error",
                     u"The value of property %i (%s) needs %u bytes, but a property can hold "
                     u"at most %u.",
                     static_cast<int32_t>(i), WideText(titleItem), valueSize,
                     kEditDataMaxValueBytes);
        else
            ShowPropertyBuildOutOfMemory();
        return Step::Stop;
    }
    // A state of 1 sets the bit, 0 clears it and a negative one means the reader gave none. It is
    // read after ReleaseData, so that call must leave checkbox alone. Clearing waiting spares this
    // property the second pass.
    if (result.checkbox >= 0 && waiting) {
        SetCheckboxBit(out.checkboxBytes.data(), i, result.checkbox == 1);
        waiting = 0;
    }
    TraceLine(u"Added property %zu - accum data size is now %zu.\n", static_cast<size_t>(i),
              out.entries.size());
    return Step::Next;
}

} // namespace

// Works in two passes: the first appends one entry per property in definition order, the second
// asks for the checkbox states that did not come with a value. On false, out may be partly filled
// and is not to be used.
bool ConvertProperties(UpgradeContext& context, const std::vector<ChainReader>& candidates,
                       ConvertedData& out) {
    std::vector<ChainReader> chain = InitialisedChain(context, candidates);
    if (chain.empty()) return false;

    const json_value& properties = *context.jsonProperties;
    // "Properties" that is not an array counts as empty; the conversion then succeeds with no
    // entries.
    const uint32_t count = properties.type == json_array ? properties.Count() : 0;
    // All bits start clear, so a property whose state no reader knows ends up unchecked.
    out.checkboxBytes.assign(CheckboxByteCount(count), 0);
    out.entries.clear();
    // Only properties with a checkbox wait for a state: the others keep a clear bit.
    // One flag per property rather than a list to search: the value pass takes each one
    // off in constant time, which keeps a large upgrade linear.
    std::vector<uint8_t> waiting(count, 0);
    for (uint32_t i = 0; i < count; ++i)
        waiting[i] = HasCheckbox(*properties.u.array.values[i]) ? 1 : 0;
    // Taken before the value pass, in which AskChain removes excluded readers from chain itself.
    const std::vector<ChainReader> initialised = chain;
    TraceLine(u"Starting to read data. Accum data size is now %zu.\n", static_cast<size_t>(0));

    ReaderResult result;
    for (uint32_t i = 0; i < count; ++i) {
        result.Reset();
        // The property at which the last reader is excluded still gets its empty entry; the
        // conversion ends when the next one finds no reader to ask.
        if (chain.empty()) return false;
        const size_t at = AskChain(chain, Question::Value, i, result);
        // Points into chain and holds only until the next AskChain, which may erase elements.
        const ChainReader* reader = at < chain.size() ? &chain[at] : nullptr;
        if (AppendProperty(out, i, *properties.u.array.values[i], reader, result, waiting[i]) ==
            Step::Stop)
            return false;
    }

    // Readers excluded during the value pass may still know checkbox states.
    chain = initialised;
    for (uint32_t p = 0; p < count; ++p) {
        if (!waiting[p]) continue;
        const size_t at = AskChain(chain, Question::Checkbox, p, result);
        // No reader knew the state, so the bit stays clear; this is not treated as an error.
        if (at == chain.size()) continue;
        result.ReleaseData();
        // Found may still come without a state, and then the bit is left as it was.
        if (result.checkbox >= 0) {
            TraceLine(u"Prop index %zu (%hs) checkbox read by reader %hs.\n",
                      static_cast<size_t>(p), AsText((*properties.u.array.values[p])["Title"]),
                      chain[at].name);
            SetCheckboxBit(out.checkboxBytes.data(), p, result.checkbox == 1);
        }
    }
    return true;
}

// Lays out one block: the eHeader, the properties head, then data as given. old is the header of
// the object being upgraded, or null for a new one. The caller owns the returned handle; null
// means that a box has been shown.
void* WriteNewEditData(const eHeader* old, uint32_t propCount, const uint8_t* data,
                       size_t dataSize) {
    // Summed in 64 bits so that a large dataSize can't wrap to a small total before the checks
    // below.
    const uint64_t size = static_cast<uint64_t>(kEHeaderBytes) + kPropertiesHeadBytes + dataSize;
    // This limit holds for new objects only; an upgrade is bounded just by the 32-bit size fields.
    if (!old && size >= kEditDataSizeLimit) {
        ErrorBox(u"Properties too big",
                 u"New EDITDATA was too big to store all the initial properties; needed %zu "
                 u"bytes, but %d is the maximum possible.",
                 static_cast<size_t>(size), static_cast<int32_t>(kEditDataSizeLimit));
        return nullptr;
    }
    if (size > UINT32_MAX) {
        ErrorBox(u"GlobalAlloc failed", u"Failed to allocate %zu bytes for data during upgrade.",
                 static_cast<size_t>(UINT32_MAX));
        return nullptr;
    }
    const uint32_t total = static_cast<uint32_t>(size);
    void* handle = Os::GlobalAllocZeroed(total);
    if (!handle) {
        ErrorBox(u"GlobalAlloc failed", u"Failed to allocate %zu bytes for data during upgrade.",
                 static_cast<size_t>(total));
        return nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(Os::GlobalLockBlock(handle));
    if (!block) {
        // Fixed memory does not fail to lock; if it ever does, the object is not built.
        ErrorBox(u"GlobalAlloc failed", u"Failed to allocate %zu bytes for data during upgrade.",
                 static_cast<size_t>(total));
        // Without a lock nothing can be written, and no one else has the handle yet, so it is
        // freed here.
        Os::GlobalFreeBlock(handle);
        return nullptr;
    }

    eHeader head;
    head.extSizeBytes = total;
    // The capacity never drops below the old one: a total of 300 with an old capacity of 500 gives
    // 500, a total of 700 gives 700. The object ID is carried over in the same way, and a new
    // object starts with 0.
    head.extCapacityBytes = old ? std::max(total, old->extCapacityBytes) : total;
    head.extVersion = ExtensionVersion;
    head.extObjectId = old ? old->extObjectId : 0;
    head.extPrivateOffset = kPropertiesBlockOffset;
    WriteEHeader(block, head);

    const Tarn::SDK* sdk = Tarn::SDKPointer;
    BlockHead blockHead;
    blockHead.magic = kPropertiesMagic;
    // Both hashes are stored with their bits inverted, so code that compares them must invert one
    // side. Without an SDK the offset basis stands in, which is the FNV hash of no input.
    blockHead.hashTitlesAndTypes = sdk ? ~sdk->hashTitlesAndTypes : ~kFnvOffsetBasis;
    blockHead.hashTypes = sdk ? ~sdk->hashTypes : ~kFnvOffsetBasis;
    blockHead.propCount = static_cast<uint16_t>(propCount);
    // Counts the whole block with the eHeader, the same number as extSizeBytes, and not just the
    // part after this head.
    blockHead.totalSizeBytes = total;
    WriteBlockHead(block + kPropertiesBlockOffset, blockHead);
    // An empty vector may hand over a null pointer, which memcpy must not get even for 0 bytes.
    if (dataSize)
        std::memcpy(block + kPropertiesBlockOffset + kPropertiesHeadBytes, data, dataSize);
    // Unlocking does not free the block; the handle stays valid for the caller.
    Os::GlobalUnlockBlock(handle);
    return handle;
}

namespace {

// The readers, in the order they are asked. The stored-data readers join in front of the
// default reader; none exists in this build for a user's own converter.
std::vector<ChainReader> ReaderCandidates() {
    // The position in this list is the priority: AskChain takes the first reader that answers
    // Found, so a reader placed in front overrides those behind it.
    return {
        {&TheJSONPropertyReader(), "JSONPropertyReader",
         u"JSON property reader init failed; will be excluded.\n"},
    };
}

// Makes the data of a new object: the conversion fills two separate buffers, which are joined here
// and handed to WriteNewEditData.
void* Build() {
    TraceLine(u"UpdateEditStructure called; MFA/old version %u, current/new version %i.\n", 0u,
              static_cast<int32_t>(ExtensionVersion));
    TraceLine(u"Non-smart properties: skipping hash check, since the upgrade to smart "
              u"properties is needed.\n");

    UpgradeContext context;
    context.jsonProperties = &CurrentProperties();
    ConvertedData converted;
    if (!ConvertProperties(context, ReaderCandidates(), converted)) return nullptr;

    std::vector<uint8_t> data;
    data.reserve(converted.checkboxBytes.size() + converted.entries.size());
    // The checkbox bytes must come before the entries. They are kept apart until now because their
    // bits are still being set after the last entry has been appended.
    data.insert(data.end(), converted.checkboxBytes.begin(), converted.checkboxBytes.end());
    data.insert(data.end(), converted.entries.begin(), converted.entries.end());

    // The null header selects the new-object path, with the size limit applied and an object ID of
    // 0.
    return WriteNewEditData(nullptr, CurrentPropertyCount(), data.data(), data.size());
}

} // namespace

// Shared by BuildEditData's catch and by AppendProperty, where running out of memory shows as a
// false from AppendEntry and not as an exception.
void ShowPropertyBuildOutOfMemory() {
    ErrorBox(u"Property conversion error", u"Ran out of memory while building the object's "
                                           u"properties.");
}

void* BuildEditData(Host::MainRecord*) {
    try {
        // The vectors throw bad_alloc when they can't grow. The global block is allocated only
        // after the last of them is filled, so such a failure leaves no block behind.
        return Build();
    } catch (const std::bad_alloc&) {
        ShowPropertyBuildOutOfMemory();
        return nullptr;
    }
}

} // namespace Properties
} // namespace Kestrune
