// EditProp: an Image List property's edit button opens the host's image editor (one
// image) or image-list editor (several), set up from the property's definition, and
// stores the identifiers the editor answers.
#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/property_definitions.h"
#include "framework/properties/property_editing.h"
#include "host/exports.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace Kestrune {
namespace Properties {

namespace {

// The stored count is 16 bits: a larger maximum cannot be stored.
constexpr uint32_t kMaxImages = 65535;

// A JSON integer by its low 32 bits, a number truncated toward zero (a negative one reads
// as a large unsigned value), anything else 0; then 0 becomes 1.
uint32_t CountKey(const json_value& value) {
    uint32_t n = 0;
    if (value.type == json_integer) {
        n = static_cast<uint32_t>(value.u.integer);
    } else if (value.type == json_double && std::isfinite(value.u.dbl)) {
        const double t = std::trunc(value.u.dbl);
        // Clamped so the conversion is defined; only the low 32 bits count.
        const double bounded = t < -9.2e18 ? -9.2e18 : (t > 9.2e18 ? 9.2e18 : t);
        n = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(bounded)));
    }
    return n ? n : 1;
}

struct ImageListSettings {
    bool hasCaption = false;
    std::u16string caption;
    uint32_t maxImages = 1;
    uint32_t width = 1, height = 1;
    uint32_t options = 0;
};

ImageListSettings ReadSettings(const json_value& p) {
    ImageListSettings s;
    const json_value& caption = p["WindowTitle"];
    if (caption.type == json_string) {
        s.hasCaption = true;
        s.caption = Utf8ToWide(caption.u.string.ptr, caption.u.string.length);
    }
    s.maxImages = CountKey(p["MaxNumImages"]);
    const json_value& size = p["ImageSize"];
    if (size.type == json_array) {
        s.width = CountKey(size[0]);
        s.height = CountKey(size[1]);
    }
    if (AsBoolean(p["FixedImageSize"])) s.options |= Host::kImageFixedSize;
    if (AsBoolean(p["HotSpotAndActionPoint"])) s.options |= Host::kImageHotSpotAndActionPoint;
    if (AsBoolean(p["16Colors"])) s.options |= Host::kImage16Colors;
    if (AsBoolean(p["FixedNumOfImages"]) || s.maxImages == 1) s.options |= Host::kImageFixedCount;
    if (AsBoolean(p["NoTransparentColor"])) s.options |= Host::kImageNoTransparentColor;
    if (AsBoolean(p["NoAlphaChannel"])) s.options |= Host::kImageNoAlphaChannel;
    if (AsBoolean(p["AllowEmpty"])) s.options |= Host::kImageAllowEmpty;
    return s;
}

// The stored identifiers: as many as the count says and the entry holds.
std::vector<uint16_t> StoredImages(EditDataView view, const Entry& entry) {
    std::vector<uint16_t> images;
    if (entry.ValueSize() < 2) return images;
    const uint8_t* value = view.data + entry.ValueOffset();
    const uint32_t count = LoadU16(value);
    const uint32_t held = (entry.ValueSize() - 2) / 2;
    for (uint32_t j = 0; j < count && j < held; ++j)
        images.push_back(LoadU16(value + 2 + 2 * j));
    // A count beyond what is held still counts, so that the maximum check sees it.
    images.resize(count, 0);
    return images;
}

int32_t EditSingleImage(Host::MainRecord* record, void* edPtr, uint32_t index,
                        const ImageListSettings& s, const std::vector<uint16_t>& stored) {
    if (!record->EditImage) return 0;
    Host::ImageEditRequest request{};
    request.Size = sizeof request;
    request.WindowTitle = s.hasCaption ? s.caption.c_str() : nullptr;
    request.Image = stored.empty() ? 0 : stored[0];
    request.Options = s.options;
    request.Width = static_cast<int32_t>(s.width);
    request.Height = static_cast<int32_t>(s.height);
    const int32_t answer = record->EditImage(edPtr, &request, record->EditorWindow);
    if (answer == 1) {
        uint8_t bytes[4];
        StoreU16(bytes, 1);
        StoreU16(bytes + 2, static_cast<uint16_t>(request.Image));
        SetPropertyData(record, edPtr, index, bytes, sizeof bytes);
    }
    return answer;
}

int32_t EditImageList(Host::MainRecord* record, void* edPtr, uint32_t index, const json_value& p,
                      const ImageListSettings& s, const std::vector<uint16_t>& stored) {
    if (!record->EditImageList) return 0;
    if (s.maxImages > kMaxImages) {
        ErrorBox(u"Property error",
                 u"Image List property \"%s\" allows %u images (\"MaxNumImages\"), but at most %u "
                 u"can be stored. The image editor was not opened.",
                 Utf8ToWide(AsText(p["Title"])), s.maxImages, kMaxImages);
        return 0;
    }
    if (stored.size() > s.maxImages) return 0;

    // Titles: the texts one after another in one buffer, and a null-terminated array of
    // pointers to their starts.
    std::u16string titleBuffer;
    std::vector<size_t> titleStarts;
    std::vector<const char16_t*> titles;
    const json_value& imageTitles = p["ImageTitles"];
    const bool hasTitles = imageTitles.type == json_array;
    if (hasTitles) {
        for (uint32_t t = 0; t < imageTitles.Count(); ++t) {
            const json_value& title = imageTitles[static_cast<int32_t>(t)];
            titleStarts.push_back(titleBuffer.size());
            if (title.type == json_string)
                titleBuffer += Utf8ToWide(title.u.string.ptr, title.u.string.length);
            titleBuffer.push_back(u'\0');
        }
        for (size_t start : titleStarts)
            titles.push_back(titleBuffer.data() + start);
        titles.push_back(nullptr);
    }

    // Slot 0 takes the count when storing; the editor edits the slots after it.
    std::vector<uint16_t> slots(size_t(s.maxImages) + 1, 0);
    for (size_t j = 0; j < stored.size(); ++j)
        slots[j + 1] = stored[j];

    Host::ImageListEditRequest request{};
    request.Size = sizeof request;
    request.WindowTitle = s.hasCaption ? s.caption.c_str() : nullptr;
    request.Count = static_cast<uint32_t>(stored.size());
    request.MaxCount = s.maxImages;
    request.Reserved = 0;
    request.Images = slots.data() + 1;
    request.Titles = hasTitles ? titles.data() : nullptr;
    request.Options = s.options;
    request.Width = static_cast<int32_t>(s.width);
    request.Height = static_cast<int32_t>(s.height);
    const int32_t answer = record->EditImageList(edPtr, &request, record->EditorWindow);
    if (answer == 1) {
        // The slots hold no more than the maximum, whatever count the host writes back.
        const uint32_t count = request.Count < s.maxImages ? request.Count : s.maxImages;
        std::vector<uint8_t> bytes(2 + 2 * size_t(count));
        StoreU16(bytes.data(), static_cast<uint16_t>(count));
        for (uint32_t j = 0; j < count; ++j)
            StoreU16(bytes.data() + 2 + 2 * j, slots[j + 1]);
        SetPropertyData(record, edPtr, index, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    return answer;
}

int32_t Edit(Host::MainRecord* record, void* edPtr, uint32_t id) {
    uint32_t index = 0;
    if (!record || !edPtr || !IndexOfPropId(id, &index)) return 0;
    const json_value& properties = CurrentProperties();
    if (index >= CurrentPropertyCount()) return 0;
    const EditDataView view = ViewOfHostBlock(edPtr);
    Entry entry;
    const bool found = DataAt(view, index, &entry);
    const json_value& p = properties[static_cast<int32_t>(index)];
    if (p.type != json_object) {
        ErrorBox(u"Property error", u"Property ID %u (%s) is not correctly formatted.", index,
                 Utf8ToWide(found ? ReadPropName(view, entry).title : std::string()));
        return 0;
    }
    if (!EqualsNoCase(AsText(p["Type"]), "Image List")) return 0;
    // Without its entry there is nothing to show or to store into.
    if (!found) return 0;
    const ImageListSettings settings = ReadSettings(p);
    const std::vector<uint16_t> stored = StoredImages(view, entry);
    if (settings.maxImages == 1) return EditSingleImage(record, edPtr, index, settings, stored);
    return EditImageList(record, edPtr, index, p, settings, stored);
}

} // namespace

} // namespace Properties
} // namespace Kestrune

int32_t KESTRUNE_STDCALL EditProp(Host::MainRecord* record, void* edPtr, uint32_t propId) {
    try {
        return Kestrune::Properties::Edit(record, edPtr, propId);
    } catch (const std::bad_alloc&) {
        Kestrune::ErrorBox(u"Property error", u"Out of memory while opening the image editor.");
        return 0;
    }
}
