// SmartPropertyReader: an existing Kestrune::Properties block. Finds each property's old
// entry by its "OldTitle", then by its "Title" (ASCII case ignored), in the language in
// use and then in each other language block, among entries whose stored type converts to
// the new one, so properties may be reordered, renamed, added or
// removed; checkbox states not given with a value are read by position.
#pragma once

#include "framework/properties/editdata_format.h"
#include "framework/properties/property_reader.h"

#include <utility>
#include <vector>

namespace Kestrune {
namespace Properties {

class SmartPropertyReader final : public PropertyReader {
  public:
    void Initialise(UpgradeContext& context, ReaderResult& result) override;
    void ReadProperty(uint32_t index, ReaderResult& result) override;
    void ReadPropertyCheckbox(uint32_t index, ReaderResult& result) override;

  private:
    // The stored position of the first entry titled title whose type converts to newType,
    // or -1.
    int32_t Find(const char* title, uint32_t titleLength, uint32_t newType) const;
    // The same for an element's "OldTitle", then its "Title"; inUse: the element is of the
    // language in use, whose empty "Title" still matches.
    int32_t FindByTitles(const json_value& element, uint32_t newType, bool inUse) const;

    UpgradeContext* context = nullptr;
    // Every entry of the old block, checked to lie whole inside the old EDITDATA.
    std::vector<Entry> entries;
    // (hash of the lower-cased stored title, stored position), sorted: a title is found
    // without scanning every entry, and equal hashes keep their stored order.
    std::vector<std::pair<uint32_t, uint32_t>> titleIndex;
    // An integer taken over by a float property is handed out from here as that float.
    uint8_t floatSlot[4] = {};
};

// The process-wide instance.
SmartPropertyReader& TheSmartPropertyReader();

} // namespace Properties
} // namespace Kestrune
