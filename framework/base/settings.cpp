// Kestrune.ini: loaded once per process into a line-feed framed text, then searched by key.
#include "framework/base/settings.h"

#include "framework/base/diagnostics.h"
#include "framework/base/paths.h"
#include "framework/base/settings_testing.h"
#include "framework/base/spin_lock.h"
#include "platform/os.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>

namespace Kestrune {

namespace {

// The host's thread and the update-check thread both look settings up; the first one
// in loads the file while the other spins here.
SpinLock settingsLock;
bool settingsLoaded = false;
std::atomic<uint32_t> settingsGeneration{0};
// "\n" + file bytes + "\n", spaces around "=" removed; empty when there is no usable file.
std::string settingsText;

void TakeLock() {
    settingsLock.Take();
}
void ReleaseLock() {
    settingsLock.Release();
}

// What went wrong during the load, shown after the lock is released so the other
// thread does not spin for as long as the user leaves the box open.
enum class LoadFailure { None, Attributes, Open, Read };
struct LoadOutcome {
    LoadFailure failure = LoadFailure::None;
    uint32_t win32Error = 0;
    int32_t crtError = 0;
};

// At most one space directly before and one directly after each "=" is not part of
// the key or the value.
std::string DropSpacesAroundEquals(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '=') {
            out.push_back(c);
            continue;
        }
        if (!out.empty() && out.back() == ' ') out.pop_back();
        out.push_back('=');
        if (i + 1 < raw.size() && raw[i + 1] == ' ') ++i;
    }
    return out;
}

LoadOutcome LoadFile(std::string& text) {
    LoadOutcome outcome;
    std::u16string path = ModuleFolder(FolderMode::WithoutUnicode).str();
    // Without the module's folder the bare name would be looked up in the current
    // folder, which is not beside the module: no file then.
    if (path.empty()) return outcome;
    path += u"Kestrune.ini";

    const uint32_t attributes = Os::FileAttributes(path.c_str());
    if (attributes == Os::kInvalidFileAttributes) {
        const uint32_t error = Os::LastError();
        if (error != Os::kErrorFileNotFound) {
            outcome.failure = LoadFailure::Attributes;
            outcome.win32Error = error;
        }
        return outcome;
    }
    if (attributes & Os::kFileAttributeDirectory) {
        // The attribute query succeeded, so the last error says nothing about this path
        // (it may even be a stale 2, which would hide the problem). Opening a folder as
        // a file is refused with "access denied"; report that.
        outcome.failure = LoadFailure::Attributes;
        outcome.win32Error = Os::kErrorAccessDenied;
        return outcome;
    }

    int32_t crtError = 0;
    Os::File* file = Os::OpenRead(path.c_str(), true, &crtError);
    if (!file) {
        outcome.failure = LoadFailure::Open;
        outcome.crtError = crtError;
        return outcome;
    }

    const int64_t size = Os::FileSize(file);
    bool complete = false;
    std::string raw;
    // A size the 32-bit process cannot hold, or memory running out, is a failed read.
    if (size >= 0 && size <= INT32_MAX - 2) {
        try {
            raw.assign(static_cast<size_t>(size) + 2, '\n');
            const uint32_t wanted = static_cast<uint32_t>(size);
            complete = Os::ReadFile(file, &raw[1], wanted, &crtError) >= wanted;
            if (complete) text = DropSpacesAroundEquals(raw);
        } catch (const std::bad_alloc&) {
            complete = false;
            text.clear();
        }
    }
    Os::CloseFile(file);
    if (!complete) {
        outcome.failure = LoadFailure::Read;
        outcome.crtError = crtError;
    }
    return outcome;
}

void ReportLoadFailure(const LoadOutcome& outcome) {
    switch (outcome.failure) {
    case LoadFailure::None:
        break;
    case LoadFailure::Attributes:
        ErrorBox(u"Kestrune SDK error", u"Error %u opening Extensions\\Kestrune.ini.",
                 outcome.win32Error);
        break;
    case LoadFailure::Open:
        ErrorBox(u"Kestrune SDK error", u"Couldn't open Extensions\\Kestrune.ini, error %d.",
                 outcome.crtError);
        break;
    case LoadFailure::Read:
        ErrorBox(u"Kestrune SDK error", u"Couldn't read Extensions\\Kestrune.ini file, error %i.",
                 outcome.crtError);
        break;
    }
}

} // namespace

std::string ReadSetting(const char* key, size_t keyLength) {
    LoadOutcome outcome;
    TakeLock();
    if (!settingsLoaded) {
        // Loaded whatever happens: a broken file is reported once, not on every lookup.
        settingsLoaded = true;
        try {
            outcome = LoadFile(settingsText);
        } catch (...) {
            // Read as an empty file; the lock is still released below.
            settingsText.clear();
            LogSwallowedException(u"Kestrune.ini");
        }
    }
    ReleaseLock();
    ReportLoadFailure(outcome);

    // The text no longer changes once loaded, so it is read without the lock.
    if (settingsText.empty() || (!key && keyLength != 0)) return std::string();
    try {
        std::string needle;
        needle.reserve(keyLength + 2);
        needle.push_back('\n');
        needle.append(key ? key : "", keyLength);
        needle.push_back('=');
        const size_t found = settingsText.find(needle);
        if (found == std::string::npos) return std::string();
        const size_t start = found + needle.size();
        size_t end = settingsText.find_first_of("\r\n", start);
        if (end == std::string::npos) end = settingsText.size();
        return settingsText.substr(start, end - start);
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

void ResetSettingsCache() {
    TakeLock();
    settingsLoaded = false;
    settingsText.clear();
    ++settingsGeneration;
    ReleaseLock();
}

uint32_t SettingsGeneration() {
    return settingsGeneration.load(std::memory_order_acquire);
}

} // namespace Kestrune
