// PreSmartPropertyReader: EDITDATA written before the Kestrune::Properties block existed
// (extPrivateOffset 0). After eHeader: a signed 32-bit preSmartSize (bytes of stored data
// counted from offset 0), ceil(N / 8) checkbox bytes for the N entries of the current
// "Properties", then one value per property in "Properties" order without header or
// padding: texts with a 0 byte, 4-byte numbers, combo item indexes as u32, Size as 8
// bytes; Text, Folder, FolderEnd, Edit button and Checkbox store nothing.
#pragma once

#include "framework/properties/property_reader.h"

namespace Kestrune {
namespace Properties {

class PreSmartPropertyReader final : public PropertyReader {
  public:
    void Initialise(UpgradeContext& context, ReaderResult& result) override;
    void ReadProperty(uint32_t index, ReaderResult& result) override;
    void ReadPropertyCheckbox(uint32_t index, ReaderResult& result) override;

  private:
    enum class Step { Read, Spent };
    // Reads (result set) or steps over (result null) property nextIndex.
    Step ReadNext(ReaderResult* result);
    void Spend(uint32_t index, ReaderResult* result);

    UpgradeContext* context = nullptr;
    // Offsets into the old EDITDATA; readPos == 0 when the reader is spent.
    uint32_t readPos = 0;
    uint32_t readEnd = 0; // never beyond the old EDITDATA's extSizeBytes
    uint32_t nextIndex = 0;
    // Properties below this index have a readable checkbox bit (lastCheckboxIndex + 1):
    // a count, so that no bits at all is 0 rather than an index of -1.
    uint32_t readableCheckboxes = 0;
    uint32_t oldCheckboxBits = 0; // offset 24
};

// The process-wide instance.
PreSmartPropertyReader& ThePreSmartPropertyReader();

} // namespace Properties
} // namespace Kestrune
