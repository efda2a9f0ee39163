// Simulated OS: the shell's "open" records the address and opens nothing; fonts are
// records of their request.
#include "platform/sim/state.h"
#include "platform/sim/threads.h"

namespace {

struct ShellAndFonts {
    std::mutex mutex;
    std::vector<std::u16string> openedAddresses;
    std::deque<Sim::FontRecord> fonts; // a font handle points at its record
    size_t fontsShownFrom = 0;         // Reset hides older records, keeps them alive
};

ShellAndFonts& GetShellAndFonts() {
    static ShellAndFonts* state = new ShellAndFonts(); // handles may outlive static destruction
    return *state;
}

} // namespace

namespace Os {

Font* CreateGdiFont(const FontRequest& request) {
    ShellAndFonts& state = GetShellAndFonts();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.fonts.push_back({Sim::Detail::Text16(request.face), request.height, request.width,
                           request.weight, request.italic, request.underline, request.strikeOut,
                           request.charSet, request.quality, request.pitchAndFamily, false});
    return reinterpret_cast<Font*>(&state.fonts.back());
}

void DeleteGdiFont(Font* font) {
    if (!font) return;
    ShellAndFonts& state = GetShellAndFonts();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (Sim::FontRecord& record : state.fonts)
        if (reinterpret_cast<Font*>(&record) == font) record.deleted = true;
}

bool ShellOpen(const char16_t* address) {
    ShellAndFonts& state = GetShellAndFonts();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.openedAddresses.push_back(Sim::Detail::Text16(address));
    return true;
}

} // namespace Os

namespace Sim {

namespace Detail {

void ResetShellAndFonts() {
    ShellAndFonts& state = GetShellAndFonts();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.openedAddresses.clear();
    // Font records stay: a handle the module still holds points at one.
    state.fontsShownFrom = state.fonts.size();
}

} // namespace Detail

std::vector<std::u16string> OpenedAddresses() {
    ShellAndFonts& state = GetShellAndFonts();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.openedAddresses;
}

std::vector<FontRecord> Fonts() {
    ShellAndFonts& state = GetShellAndFonts();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::vector<FontRecord>(state.fonts.begin() + ptrdiff_t(state.fontsShownFrom),
                                   state.fonts.end());
}

} // namespace Sim
