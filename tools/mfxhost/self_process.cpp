/*
 * Starts the running executable again and waits for its exit code. Windows passes one command line
 * that the child splits again, so arguments are quoted there; elsewhere they go over as a plain
 * array.
 */
#include "tools/mfxhost/self_process.h"

#include "tools/mfxhost/text.h"

#if defined(_WIN32)
#include "tools/mfxhost/win32_calls.h"

#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace Mfxhost {

#if defined(_WIN32)

namespace {
// The C run-time joins the arguments into one command line: quote each as it splits them.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only before a quote: a\"b becomes a\\\"b, while those in a\b
        // stay single.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Doubled because the closing quote follows; otherwise a trailing backslash would escape it.
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

std::wstring Wide(const std::string& text) {
    const std::u16string units = Utf16(text);
    return std::wstring(units.begin(), units.end());
}
} // namespace

int RunSelf(const std::vector<std::string>& args) {
    wchar_t self[1024];
    const uint32_t length = GetModuleFileNameW(nullptr, self, 1024);
    // A length equal to the buffer's size means the path was cut.
    if (length == 0 || length >= 1024) return -1;
    std::vector<std::wstring> quoted = {Quoted(self)};
    for (const std::string& arg : args)
        quoted.push_back(Quoted(Wide(arg)));
    std::vector<const wchar_t*> argv;
    for (const std::wstring& arg : quoted)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const intptr_t code = _wspawnv(_P_WAIT, self, argv.data());
    return code < 0 ? -1 : int(code);
}

#else

int RunSelf(const std::vector<std::string>& args) {
    // Takes the place of argv[0]; the array points into these strings, so they must outlive the
    // spawn.
    std::vector<std::string> words = {"/proc/self/exe"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

} // namespace Mfxhost
