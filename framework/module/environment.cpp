// Which host loaded the module, in which mode and which interface language.
#include "framework/module/environment.h"
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/base/paths.h"
#include "host/host_records.h"
#include "platform/os.h"

namespace Kestrune {

namespace {

constexpr uint32_t kDefaultLanguageId = 1033;
constexpr uint32_t kRegistryValueCapacity = 16;
constexpr uint32_t kLanguageStringId = 720;
constexpr int32_t kLanguageStringCapacity = 20;

// A missing record or GetVersion gives 0, so callers can apply their masks without a null check.
uint32_t HostVersion(const Host::MainRecord* record) {
    return record && record->GetVersion ? record->GetVersion() : 0;
}

// Leading blanks, an optional sign, then digits up to the first other character, as
// the run-time's wide atoi reads them; no digits read as 0.
uint32_t ReadDecimal(const char16_t* text) {
    while (*text == u' ' || *text == u'\t')
        ++text;
    bool negative = false;
    // The pointer moves past either sign, but only a minus sets negative. One sign is accepted:
    // "--5" stops at the second minus and reads as 0.
    if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
    uint64_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + static_cast<uint64_t>(*text - u'0');
        // Clamping at each digit keeps the next multiplication by ten well inside 64 bits, however
        // long the text: "4294967296" reads as 4294967295.
        if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
    }
    // Negation wraps modulo 2^32, so "-1" gives 0xFFFFFFFF.
    return negative ? 0 - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

uint32_t RegistryLanguageId(uint32_t version) {
    const char16_t* key = (version & Host::kVersionDeveloperMask) == Host::kVersionDeveloperEdition
                              ? u"Software\\Clickteam\\Fusion Developer 2.5\\General"
                              : u"Software\\Clickteam\\Fusion 2.5\\General";
    char16_t value[kRegistryValueCapacity] = {};
    const uint32_t error = Os::ReadRegistryText(key, u"language", value, kRegistryValueCapacity);
    // A missing value counts as normal and gives the default silently; other errors show a box
    // first, then give the same default.
    if (error == Os::kErrorFileNotFound) return kDefaultLanguageId;
    if (error != 0) {
        // A value too long for an ID (ERROR_MORE_DATA) is reported like any other failure.
        ErrorBox(u"Language Code error",
                 u"Failed to look up Fusion editor language code: error %u.", error);
        return kDefaultLanguageId;
    }
    value[kRegistryValueCapacity - 1] = 0;
    return ReadDecimal(value);
}

uint32_t ExecutableLanguageId() {
    const std::u16string path = HostExecutablePath().str();
    Os::Module* executable = Os::LoadDataFile(path.c_str());
    if (!executable) return kDefaultLanguageId;
    char16_t text[kLanguageStringCapacity] = {};
    const int32_t length =
        Os::LoadStringResource(executable, kLanguageStringId, text, kLanguageStringCapacity);
    // The string is already in the local buffer, so the module can go before the text is parsed,
    // and one call covers the failure path too.
    Os::FreeDataFile(executable);
    if (length <= 0) return kDefaultLanguageId;
    text[kLanguageStringCapacity - 1] = 0;
    return ReadDecimal(text);
}

// The editor's run engine: edrt.exe or edrtex.exe in Data\Runtime of an installation
// (or its Unicode, Hwa or Hwa\Unicode subfolder) that holds the editor, running a
// module from a folder named Extensions or its Unicode subfolder.
bool IsEditorRunEngine(const Host::MainRecord* record) {
    PathView folder = ModuleFolder(FolderMode::AsIs);
    StripSuffix(folder, u"Unicode\\");
    if (!EndsWithText(folder, u"Extensions\\")) return false;

    PathView host = HostExecutablePath();
    // Suffixes come off from the end inwards, so the order matters.
    // "C:\F\Data\Runtime\Hwa\Unicode\edrt.exe" loses the file name, "\Unicode", "\Hwa" and
    // "Data\Runtime" in turn, leaving "C:\F\". The two middle results are ignored because those
    // folders are optional. The backslash that remains lets the editor's file name be appended
    // directly.
    if (!StripSuffix(host, u"\\edrt.exe") && !StripSuffix(host, u"\\edrtex.exe")) return false;
    StripSuffix(host, u"\\Unicode");
    StripSuffix(host, u"\\Hwa");
    if (!StripSuffix(host, u"Data\\Runtime")) return false;

    const bool unicode = record && record->CallFunction &&
                         record->CallFunction(nullptr, Host::kCallIsUnicode, 0, 0, 0) != 0;
    const std::u16string editor = host.str() + (unicode ? u"mmf2u.exe" : u"mmf2.exe");
    return FileExists(editor.c_str());
}

} // namespace

const char16_t* LanguageCodeFor(uint32_t languageId) {
    switch (languageId) {
    case 1036:
        return u"FR";
    case 1041:
        return u"JP";
    default:
        return u"EN";
    }
}

// Reads the global IsFusion25, so DetectEnvironment must have set it for the answer to fit the
// host.
uint32_t HostLanguageId(const Host::MainRecord* record) {
    return IsFusion25 ? RegistryLanguageId(HostVersion(record)) : ExecutableLanguageId();
}

// The order of steps matters: "EN" is stored first so that a code exists on every path, IsFusion25
// is set before the language lookup that depends on it, and MainWindow before the mode is chosen.
// A false return comes before IsWine and RunMode are assigned.
bool DetectEnvironment(const Host::MainRecord* record, bool quiet) {
    LanguageCode[0] = u'E';
    LanguageCode[1] = u'N';
    LanguageCode[2] = 0;
    MainThreadID = Os::CurrentThreadId();
    IsFusion25 = (HostVersion(record) & Host::kVersionProductMask) == Host::kVersionFusion25;
    MainWindow = record ? static_cast<Os::Window*>(record->MainWindow) : nullptr;

    Os::Module* ntdll = Os::LoadedModule(u"ntdll.dll");
    if (!ntdll) {
        const uint32_t error = Os::LastError();
        ErrorBox(u"Kestrune Wine detection error",
                 u"Couldn't search for Wine, couldn't load ntdll: error %u.", error);
        return false;
    }
    // Wine's ntdll exports this function and the one in Windows does not, so its presence alone
    // decides.
    IsWine = Os::ModuleExports(ntdll, "wine_get_version");

    // Quiet wins even when there is a main window. The path and file checks for the editor's run
    // engine are made only when neither applies.
    if (quiet)
        RunMode = RunModes::Quiet;
    else if (MainWindow)
        RunMode = RunModes::Editor;
    else
        RunMode = IsEditorRunEngine(record) ? RunModes::RunFromEditor : RunModes::BuiltApp;

    // The other two modes keep "EN" and skip the registry or executable lookup, along with any
    // error box it could raise.
    if (RunMode == RunModes::Quiet || RunMode == RunModes::Editor) {
        const char16_t* code = LanguageCodeFor(HostLanguageId(record));
        // Only the two letters are replaced; the terminator stored at the start stays in place.
        LanguageCode[0] = code[0];
        LanguageCode[1] = code[1];
    }
    return true;
}

} // namespace Kestrune
