// The default value reader: answers every property from the definition's defaults, in the
// stored form of EDITDATA, and records each default it hands out in the context's reset list.
#pragma once

#include "framework/properties/property_reader.h"

namespace Kestrune {
namespace Properties {

class JSONPropertyReader final : public PropertyReader {
  public:
    void Initialise(UpgradeContext& context, ReaderResult& result) override;
    void ReadProperty(uint32_t index, ReaderResult& result) override;
    void ReadPropertyCheckbox(uint32_t index, ReaderResult& result) override;

    UpgradeContext* context = nullptr;
};

// Definitions larger than this many properties are refused.
constexpr uint32_t kMaxJsonProperties = 1000;
// Text defaults this long or longer are noted in the trace (they are still stored whole).
constexpr uint32_t kLongDefaultBytes = 4096;

// The one instance.
JSONPropertyReader& TheJSONPropertyReader();

} // namespace Properties
} // namespace Kestrune
