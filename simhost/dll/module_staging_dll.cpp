// The real DLL: a copy of the module in a temporary folder of its own, and its
// MessageBoxW import pointed at the caller's responder.
#include "simhost/dll/import_slot.h"
#include "simhost/module_staging.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Prepares a real DLL for hosting in two steps. StagedModule::Stage copies it with the caller's
// files into a fresh temporary tree; once the module is loaded from the path returned,
// SimHostRouteBoxes swaps its MessageBoxW import for RoutedMessageBox. That function has to keep
// MessageBoxW's signature, so the responder and the original address reach it through globals,
// shared by whatever modules are routed.
std::string Utf8(const fs::path& path) {
    return path.u8string();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

SimHostBoxResponder gResponder = nullptr;
void* gOriginalMessageBox = nullptr;

std::u16string Text16(const wchar_t* text) {
    std::u16string out;
    for (; text && *text; ++text)
        out += char16_t(*text);
    return out;
}

int32_t __attribute__((stdcall))
RoutedMessageBox(void* owner, const wchar_t* text, const wchar_t* title, uint32_t flags) {
    if (gResponder) return gResponder(SimHostBox{Text16(title), Text16(text), flags});
    using MessageBoxW =
        int32_t(__attribute__((stdcall))*)(void*, const wchar_t*, const wchar_t*, uint32_t);
    // Reached when the responder is null: the import stays redirected, and the box goes on to the
    // function the slot held before. Without one the answer is 1, the OK button.
    return gOriginalMessageBox
               ? reinterpret_cast<MessageBoxW>(gOriginalMessageBox)(owner, text, title, flags)
               : 1;
}

} // namespace

// Windows does not delete a DLL that is still loaded, so unload the module before this object
// goes; otherwise the folder stays behind and the error is dropped.
StagedModule::~StagedModule() {
    if (root_.empty()) return;
    std::error_code ignored;
    fs::remove_all(fs::path(root_), ignored);
}

std::u16string StagedModule::Stage(const std::u16string& modulePath,
                                   const std::vector<SimHostFile>& files, std::string& error) {
    if (files.empty()) return modulePath;
    std::error_code failure;
    const fs::path source(modulePath);
    const fs::path temp = fs::temp_directory_path(failure);
    if (failure) {
        error = "no temporary folder: " + failure.message();
        return std::u16string();
    }
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path root;
    for (int attempt = 0;; ++attempt) {
        root = temp / ("mfxhost-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // A name already taken gives false with no error, and the loop tries the next counter
        // value. A real error ends it at once, and so does the 102nd taken name (attempt 101).
        if (fs::create_directory(root, failure)) break;
        if (failure || attempt > 100) {
            error = "could not make a folder in " + Utf8(temp);
            return std::u16string();
        }
    }
    // Recorded before anything is copied, so that the destructor also removes the folder after a
    // failure further down.
    root_ = root.u16string();
    // The layout of an installation, so that files beside the Extensions folder (a
    // "..\Kestrune.ini") have a place.
    const fs::path folder = root / "Extensions" / "Unicode";
    fs::create_directories(folder, failure);
    const fs::path copy = folder / source.filename();
    fs::copy_file(source, copy, failure);
    if (failure) {
        error = "could not copy " + Utf8(source) + ": " + failure.message();
        return std::u16string();
    }
    const fs::path mmfs2 = source.parent_path() / "mmfs2.dll";
    if (fs::exists(mmfs2, failure)) fs::copy_file(mmfs2, folder / "mmfs2.dll", failure);
    for (const SimHostFile& file : files) {
        // Normalising resolves the climb: "..\Kestrune.ini" becomes Extensions\Kestrune.ini under
        // the temporary root.
        const fs::path target = (folder / fs::path(file.name)).lexically_normal();
        if (!WriteFile(target, file.bytes)) {
            error = "could not write " + Utf8(target);
            return std::u16string();
        }
    }
    return copy.u16string();
}

bool SimHostRouteBoxes(void* module, SimHostBoxResponder responder, std::string& error) {
    void** slot = SimHostImportSlot(module, "user32.dll", "MessageBoxW");
    if (!slot) {
        error = "the module does not import MessageBoxW";
        return false;
    }
    gResponder = responder;
    // On a second call the slot already holds RoutedMessageBox. Saving that as the original would
    // make the function call itself without end once the responder is null, so only the responder
    // changes.
    if (*slot == reinterpret_cast<void*>(&RoutedMessageBox)) return true;
    void* original = *slot;
    if (!SimHostWriteImportSlot(slot, reinterpret_cast<void*>(&RoutedMessageBox))) {
        error = "the module's import table cannot be written";
        return false;
    }
    gOriginalMessageBox = original;
    return true;
}
