// The upgrade report: the setting, the host's marker and the two boxes.
#include "framework/properties/upgrade_report.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/base/settings.h"
#include "framework/properties/upgrade_testing.h"
#include "host/host_records.h"

namespace Kestrune {

namespace {

// The host's marker value at the last upgrade: ", once" shows one box per working
// context of the host, not one per object.
uint32_t lastUpgradeMarker = 0;

constexpr char kOnceSuffix[] = ", once";
constexpr size_t kOnceSuffixLength = sizeof(kOnceSuffix) - 1;

// A long list of reset properties must not push the copied box past what a box can
// show (the whole text would be replaced by the formatter's failure text): keep whole
// lines up to this many UTF-16 units and say how many more there were.
constexpr size_t kListUnitsShown = 3000;

std::u16string ShownList(const std::string& resetList) {
    std::string list = resetList;
    if (!list.empty() && list.back() == '\n') list.pop_back();
    std::u16string wide = Utf8ToWide(list);
    if (wide.size() <= kListUnitsShown) return wide;
    size_t cut = wide.rfind(u'\n', kListUnitsShown);
    if (cut == std::u16string::npos) cut = 0;
    size_t more = 0;
    for (size_t i = cut; i < wide.size(); ++i)
        more += wide[i] == u'\n' ? 1 : 0;
    wide.resize(cut);
    std::string tail = (cut ? "\n" : "") + std::string("\xE2\x80\xA2 ... and ") +
                       std::to_string(cut ? more : more + 1) + " more";
    return wide + Utf8ToWide(tail);
}

} // namespace

void SetLastUpgradeMarkerForTests(uint32_t marker) {
    lastUpgradeMarker = marker;
}

UpgradeBoxSetting ParseUpgradeBoxSetting(const std::string& given) {
    std::string value = given.empty() ? "for reset only, once" : given;
    UpgradeBoxSetting setting;
    if (value == "never") {
        setting.never = true;
        return setting;
    }
    setting.once =
        value.size() > kOnceSuffixLength &&
        value.compare(value.size() - kOnceSuffixLength, kOnceSuffixLength, kOnceSuffix) == 0;
    const std::string base =
        setting.once ? value.substr(0, value.size() - kOnceSuffixLength) : value;
    if (base == "always" || base == "for reset only") {
        setting.always = base == "always";
        return setting;
    }
    ErrorBox(u"Kestrune INI error",
             u"Couldn't understand \"SmartPropertiesUpgradeBox\" setting of \"%s\". Valid values "
             u"are \"always\", \"always, once\", \"for reset only\", \"for reset only, once\", "
             u"and \"never\".",
             Utf8ToWide(value));
    setting.always = false;
    setting.once = true;
    return setting;
}

void ReportUpgrade(const Host::MainRecord* record, uint32_t propertyCount,
                   const std::u16string& objectName, uint32_t oldVersion, int32_t resetCount,
                   const std::string& resetList) {
    const UpgradeBoxSetting setting =
        ParseUpgradeBoxSetting(ReadSetting("SmartPropertiesUpgradeBox"));
    const uint32_t marker = record ? record->Marker : 0;
    const bool markerChanged = marker != lastUpgradeMarker;
    lastUpgradeMarker = marker;
    if (setting.never || (setting.once && !markerChanged)) return;

    if (resetList.empty()) {
        if (setting.always)
            InfoBox(u"Upgraded properties",
                    u"Successfully upgraded all %u of %s object properties from ext version %lu "
                    u"to version %i.",
                    propertyCount, objectName, oldVersion, int32_t(ExtensionVersion));
        return;
    }
    const uint32_t count = resetCount < 0 ? 0u : uint32_t(resetCount);
    InfoBox(u"Upgraded properties",
            u"Successfully copied %u of %s object properties from ext version %lu to %i.\n\nAlso "
            u"set %zu %s to their default settings, namely:\n%s",
            propertyCount - (count < propertyCount ? count : propertyCount), objectName, oldVersion,
            int32_t(ExtensionVersion), size_t(count), count == 1 ? u"property" : u"properties",
            ShownList(resetList));
}

} // namespace Kestrune
