// The calling convention and export marker shared by every host-facing signature.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 4,
              "the host only ever loads 32-bit modules: build with -m32 or i686 mingw");

#if defined(__GNUC__) && defined(__i386__)
#define KESTRUNE_STDCALL __attribute__((stdcall))
#elif defined(_MSC_VER)
#define KESTRUNE_STDCALL __stdcall
#else
#define KESTRUNE_STDCALL
#endif

// Names stay undecorated through the module's generated .def on Windows; on Linux the
// export is an ordinary visible C symbol.
#if defined(_WIN32)
#define KESTRUNE_EXPORT extern "C" __declspec(dllexport)
#else
#define KESTRUNE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
