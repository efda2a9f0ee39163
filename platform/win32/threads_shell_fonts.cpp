// Win32 backend: threads, GDI fonts and the shell's "open".
#include "platform/win32/win32.h"

#include <shellapi.h>

#include <new>

namespace Os {

namespace {

// Carries both values through the single pointer that CreateThread passes on.
struct Start {
    ThreadFunction function;
    void* argument;
};

// Runs on the new thread and owns the parameter: it copies the values and frees the block before
// the call, so nothing leaks if the function does not return. The function's result becomes the
// thread's exit code.
DWORD WINAPI Trampoline(void* parameter) {
    const Start start = *static_cast<Start*>(parameter);
    delete static_cast<Start*>(parameter);
    return start.function(start.argument);
}

HANDLE AsHandle(Thread* thread) {
    return reinterpret_cast<HANDLE>(thread);
}

} // namespace

Thread* StartThread(ThreadFunction function, void* argument) {
    Start* start = new (std::nothrow) Start{function, argument};
    if (!start) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE thread = ::CreateThread(nullptr, 0, &Trampoline, start, 0, nullptr);
    if (!thread) {
        // Saved because the delete may change the last error. The block is freed here since no
        // thread exists to do it.
        const DWORD error = ::GetLastError();
        delete start;
        ::SetLastError(error);
        return nullptr;
    }
    return reinterpret_cast<Thread*>(thread);
}

uint32_t WaitThread(Thread* thread, uint32_t timeoutMs) {
    if (!thread) return kWaitFailed;
    return ::WaitForSingleObject(AsHandle(thread), timeoutMs);
}

bool TerminateThread(Thread* thread, uint32_t exitCode) {
    return thread && ::TerminateThread(AsHandle(thread), exitCode) != 0;
}

// Closes the handle only; a running thread goes on.
void CloseThread(Thread* thread) {
    if (thread) ::CloseHandle(AsHandle(thread));
}

Font* CreateGdiFont(const FontRequest& request) {
    return reinterpret_cast<Font*>(::CreateFontW(
        request.height, request.width, 0, 0, request.weight, request.italic, request.underline,
        request.strikeOut, request.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        request.quality, request.pitchAndFamily, Win32::Wide(request.face)));
}

void DeleteGdiFont(Font* font) {
    if (font) ::DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

bool ShellOpen(const char16_t* address) {
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", Win32::Wide(address), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success by a value above 32; the result is no real instance handle.
    return reinterpret_cast<intptr_t>(result) > 32;
}

} // namespace Os
