// Simulated OS for the Linux builds: the shared state, its defaults, text helpers,
// the calling thread's last error and thread IDs.
//
// Everything the sim backend answers lives in one State behind one mutex, so tests
// may call from several threads. Tests steer it through platform/sim/sim_control.h;
// Sim::Reset() brings back the fixed defaults documented there. Registered module
// functions survive Reset: they are facts of the link, not of a test.
#include "platform/sim/state.h"

#include "platform/sim/utf8_text.h"

#include <sys/syscall.h>
#include <unistd.h>

extern const char EmbeddedModuleFileName[];

namespace Sim {
namespace Detail {

namespace {

// The linked module's file name comes with its embedded resources ("Name.mfx").
constexpr char kDefaultModuleFolder[] = "C:\\Fusion\\Extensions\\Unicode\\";
constexpr char kDefaultHostPath[] = "C:\\Fusion\\mmf2u.exe";
constexpr char kDefaultCommandLine[] = "\"C:\\Fusion\\mmf2u.exe\"";

State* MakeState() {
    State* state = new State(); // never destroyed: threads may outlive static destruction
    ResetLocked(*state);
    return state;
}

} // namespace

State& GetState() {
    static State* state = MakeState();
    return *state;
}

void ResetLocked(State& state) {
    state.paths.clear();
    state.registry.clear();
    state.modulePaths.clear();
    state.modulePaths[kModule].path =
        Utf8ToUtf16(std::string(kDefaultModuleFolder) + EmbeddedModuleFileName);
    state.modulePaths[nullptr].path = Utf8ToUtf16(kDefaultHostPath);
    state.longPaths.clear();
    state.commandLines.push_back(Utf8ToUtf16(kDefaultCommandLine));
    state.loadedModules.clear();
    state.hiddenOrdinals.clear();
    state.nextModuleHandle = 0x7FF00000;
    state.loadedModules["ntdll.dll"] = {reinterpret_cast<void*>(state.nextModuleHandle), {}};
    state.nextModuleHandle += 0x10000;
    state.dataFiles.clear();
    state.resources.clear();
    RegisterEmbeddedLocked(state);
    state.boxes.clear();
    state.boxAnswers.clear();
    state.boxResponder = nullptr;
    state.menuHandleLimit = -1;
    state.debugLines.clear();
    state.debuggerPresent = false;
    state.debugBreaks = 0;
    state.invalidParameterHandler = nullptr;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    // Invalid sequences become U+FFFD, as Windows' conversion does.
    std::u16string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        uint32_t code = 0;
        size_t extra = 0;
        uint32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1F, extra = 1, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0F, extra = 2, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07, extra = 3, minimum = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t taken = 1;
        bool valid = true;
        for (; taken <= extra; ++taken) {
            if (i + taken >= size || (bytes[i + taken] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (bytes[i + taken] & 0x3F);
        }
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(0xFFFD);
            i += taken; // the lead and the continuation bytes that fitted
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += taken;
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    return HostText::Utf8(text);
}

std::u16string Text16(const char16_t* text) {
    return text ? std::u16string(text) : u"";
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::u16string LowerAscii(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

std::u16string PathKey(const std::u16string& path) {
    std::u16string key = LowerAscii(path);
    for (char16_t& c : key)
        if (c == u'/') c = u'\\';
    return key;
}

std::u16string RegistryKey(const std::u16string& key, const std::u16string& value) {
    std::u16string joined = LowerAscii(key);
    joined.push_back(u'\0');
    joined += LowerAscii(value);
    return joined;
}

} // namespace Detail

void Reset() {
    Detail::State& state = Detail::GetState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Detail::ResetLocked(state);
        SetTickCount(kStartTickCount);
    }
    Detail::ResetThreadsAndSockets();
}

} // namespace Sim

namespace Os {

namespace {
thread_local uint32_t lastError = 0;
}

uint32_t LastError() {
    return lastError;
}
void SetLastError(uint32_t code) {
    lastError = code;
}

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

} // namespace Os
