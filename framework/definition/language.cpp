// The language block of the definition: by the "Languages" setting in the editor and
// quiet modes, else the first block that carries an About name.
#include "framework/definition/language.h"

#include "framework/base/ascii_text.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/base/settings.h"
#include "framework/definition/language_testing.h"
#include "framework/definition/sdk.h"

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
// The key text last chosen and the tree generation it lived in: the same text again
// needs no comparing.
const char* chosenKeyText = nullptr;
uint32_t chosenGeneration = 0;

// One block compare rather than the character loop operator== makes of char16_t.
bool SameName(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// Every export reaches this through CurrentLanguage, and in the editor the choice is made
// again at each call: a name that cannot be allocated keeps the previous one rather than
// let the exception reach the host.
const json_value* Chosen(const json_object_entry& member) {
    const char* key = member.name ? member.name : "";
    const uint32_t generation = TreesFreed();
    // The same key again, and nothing else has renamed the language since: nothing to do.
    if (chosenKnown &&
        ((key == chosenKeyText && generation == chosenGeneration) || chosenKey == key) &&
        SameName(CurrentLanguageName, chosenName))
        return member.value;
    try {
        CurrentLanguageName = Utf8ToWide(key, KeyLength(member));
        chosenKnown = false;
        chosenKey = key;
        chosenName = CurrentLanguageName;
        chosenKeyText = key;
        chosenGeneration = generation;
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

// The member the default choice lands on (null: none), by the tree and its generation:
// the editor asks at every lookup, and the answer only changes with the tree.
const json_value* defaultRoot = nullptr;
uint32_t defaultGeneration = 0;
const json_object_entry* defaultMember = nullptr;

const json_object_entry* FindDefaultMember(const json_value* root) {
    const uint32_t count = MemberCount(root);
    for (uint32_t i = 0; i < count; ++i) {
        const json_object_entry& member = root->u.object.values[i];
        if (!member.value || member.value->type != json_object) continue;
        const json_value& about = (*member.value)["About"];
        if (about.type == json_object && about["Name"].type == json_string) return &member;
    }
    // No block names itself: the last member stands in, whatever it holds.
    return count == 0 ? nullptr : &root->u.object.values[count - 1];
}

} // namespace

const json_value& DefaultLanguageIndex() {
    if (!Tarn::SDKPointer) {
        ErrorBox(u"Kestrune error", u"Premature function call!\n  Called DefaultLanguageIndex() "
                                    u"before ::SDK was a valid pointer.");
        return json_none_value;
    }
    const json_value* root = Tarn::SDKPointer->Json;
    const uint32_t generation = TreesFreed();
    if (!root || root != defaultRoot || generation != defaultGeneration) {
        defaultMember = FindDefaultMember(root);
        defaultRoot = root;
        defaultGeneration = generation;
    }
    if (!defaultMember) return json_none_value;
    const json_value* chosen = Chosen(*defaultMember);
    return chosen ? *chosen : json_none_value;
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

const json_value* LanguageBlockInTitleOrder(uint32_t k) {
    const json_value& current = CurrentLanguage();
    if (k == 0) return current.type == json_object ? &current : nullptr;
    const json_value* root = Tarn::SDKPointer ? Tarn::SDKPointer->Json : nullptr;
    const uint32_t count = MemberCount(root);
    for (uint32_t i = 0; i < count; ++i) {
        const json_value* block = root->u.object.values[i].value;
        if (!block || block->type != json_object || block == &current) continue;
        if (--k == 0) return block;
    }
    return nullptr;
}

void ResetLanguageCache() {
    cachedLanguage = &json_none_value;
    chosenKnown = false;
    defaultRoot = nullptr;
    settingKnown = false;
}

} // namespace Kestrune
