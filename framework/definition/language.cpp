// The language block of the definition: by the "Languages" setting in the editor and
// quiet modes, else the first block that carries an About name.
#include "framework/definition/language.h"

#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/definition/language_testing.h"
#include "framework/base/settings.h"

#include <cstring>
#include <new>
#include <string>

namespace Kestrune {

namespace {

// json_none_value until a block is chosen for good.
const json_value* cachedLanguage = &json_none_value;

// A root that is not an object (the reader accepts any root) is taken as one without
// members.
uint32_t MemberCount(const json_value* root) {
    return (root && root->type == json_object) ? root->u.object.length : 0;
}

size_t KeyLength(const json_object_entry& member) {
    return member.name ? std::strlen(member.name) : 0;
}

// The "Languages" setting as last read, and the settings' generation it was read in: the
// file is loaded once, so the value only changes with the generation.
bool settingKnown = false;
uint32_t settingGeneration = 0;
std::string languagesSetting;

const std::string& LanguagesSetting() {
    const uint32_t generation = SettingsGeneration();
    if (!settingKnown || generation != settingGeneration) {
        settingKnown = false;
        languagesSetting = ReadSetting("Languages");
        settingGeneration = generation;
        settingKnown = true;
    }
    return languagesSetting;
}

// The key last converted and what it became: in the editor the choice is made again at
// every lookup, and almost always lands on the same block.
std::string chosenKey;
std::u16string chosenName;
bool chosenKnown = false;

// Every export reaches this through CurrentLanguage, and in the editor the choice is made
// again at each call: a name that cannot be allocated keeps the previous one rather than
// let the exception reach the host.
const json_value* Chosen(const json_object_entry& member) {
    const char* key = member.name ? member.name : "";
    // The same key again, and nothing else has renamed the language since: nothing to do.
    if (chosenKnown && chosenKey == key && CurrentLanguageName == chosenName) return member.value;
    try {
        CurrentLanguageName = Utf8ToWide(key, KeyLength(member));
        chosenKnown = false;
        chosenKey = key;
        chosenName = CurrentLanguageName;
        chosenKnown = true;
    } catch (const std::bad_alloc&) {
        LogSwallowedException(u"Language name");
    }
    return member.value;
}

// The first object member whose key names one of the setting's entries, in the
// setting's order; null when none does.
const json_value* BlockFromSetting(const json_value* root, std::string setting) {
    setting.push_back('\r');
    const uint32_t count = MemberCount(root);
    size_t start = 0;
    while (start < setting.size()) {
        const size_t end = setting.find_first_of(";\r", start);
        std::string entry = setting.substr(start, end - start);
        start = end + 1;
        if (!entry.empty() && entry[0] == ' ') entry.erase(0, 1);
        for (uint32_t i = 0; i < count; ++i) {
            const json_object_entry& member = root->u.object.values[i];
            if (member.value && member.value->type == json_object &&
                KeyLength(member) == entry.size() && EqualsNoCase(member.name, entry.c_str()))
                return Chosen(member);
        }
    }
    return nullptr;
}

} // namespace

const json_value& DefaultLanguageIndex() {
    if (!Tarn::SDKPointer) {
        ErrorBox(u"Kestrune error", u"Premature function call!\n  Called DefaultLanguageIndex() "
                                    u"before ::SDK was a valid pointer.");
        return json_none_value;
    }
    const json_value* root = Tarn::SDKPointer->Json;
    const uint32_t count = MemberCount(root);
    for (uint32_t i = 0; i < count; ++i) {
        const json_object_entry& member = root->u.object.values[i];
        if (!member.value || member.value->type != json_object) continue;
        const json_value& about = (*member.value)["About"];
        if (about.type == json_object && about["Name"].type == json_string) return *Chosen(member);
    }
    // No block names itself: the last member stands in, whatever it holds.
    if (count == 0) return json_none_value;
    const json_value* last = Chosen(root->u.object.values[count - 1]);
    return last ? *last : json_none_value;
}

const json_value& CurrentLanguage() {
    if (cachedLanguage->type != json_none) return *cachedLanguage;

    if (RunMode == RunModes::Quiet || RunMode == RunModes::Editor) {
        try {
            const std::string& setting = LanguagesSetting();
            if (!setting.empty()) {
                // Without the framework object there is no tree to search.
                if (!Tarn::SDKPointer) return DefaultLanguageIndex();
                if (const json_value* block = BlockFromSetting(Tarn::SDKPointer->Json, setting)) {
                    cachedLanguage = block;
                    return *block;
                }
            }
        } catch (const std::bad_alloc&) {
            // Out of memory while splitting the setting: the default choice still answers.
        }
        // Not cached: the setting is consulted again at the next call.
        return DefaultLanguageIndex();
    }

    const json_value& chosen = DefaultLanguageIndex();
    cachedLanguage = &chosen;
    return chosen;
}

void ResetLanguageCache() {
    cachedLanguage = &json_none_value;
    chosenKnown = false;
    settingKnown = false;
}

} // namespace Kestrune
