// The few Win32 calls mfxhost makes itself (starting itself again, naming a crash),
// declared here so that <windows.h> stays out of the tool as it does from the rest of the
// tree. Signatures are the system's.
#pragma once

#if defined(_WIN32)

#include <cstdint>

namespace Win32 {

constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;
constexpr int32_t kExecuteHandler = 1;

// The head of EXCEPTION_RECORD and EXCEPTION_POINTERS: all that is read of them.
struct ExceptionRecord {
    uint32_t code;
    uint32_t flags;
};
struct ExceptionPointers {
    ExceptionRecord* record;
    void* context;
};
using ExceptionFilter = int32_t(__attribute__((stdcall)) *)(ExceptionPointers* pointers);

} // namespace Win32

extern "C" {
__declspec(dllimport) uint32_t __attribute__((stdcall))
GetModuleFileNameW(void* module, wchar_t* buffer, uint32_t size);
__declspec(dllimport) Win32::ExceptionFilter __attribute__((stdcall))
SetUnhandledExceptionFilter(Win32::ExceptionFilter filter);
__declspec(dllimport) void __attribute__((stdcall)) ExitProcess(uint32_t code);
}

#endif
