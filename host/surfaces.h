// Image-surface functions of the host's library mmfs2.dll, imported by ordinal.
// On Windows the import library comes from host/mmfs2.def; on Linux simhost defines
// the same symbols and the test or tool links them in.
#pragma once

#include "host/abi.h"

#if defined(_WIN32) && !defined(MMFS2_BUILDING)
#define MMFS2_API extern "C" __declspec(dllimport)
#elif defined(_WIN32)
#define MMFS2_API extern "C" __declspec(dllexport)
#else
#define MMFS2_API extern "C"
#endif

namespace Host {
struct Surface;      // a host image surface
struct SurfaceProto; // a surface prototype (pixel format and driver)
struct MemoryFile;   // a host file over a block of memory
struct SurfaceRect {
    int32_t Left, Top, Right, Bottom;
};
} // namespace Host

// Ordinals: the numbered ones are the host's, and the module imports them. 900 and up
// are this stand-in's own numbers for operations the host did not number for us: the
// module never imports those, it looks them up at load time by the ordinals its build
// names (framework/base/host_functions.h), so that it loads in any host.
// clang-format off
MMFS2_API Host::Surface* Mmfs2_EditorWindowSurface(void* editorWindow, int32_t unused); // @34
MMFS2_API int32_t  Mmfs2_BlitAt(Host::Surface* source, Host::Surface* dest, int32_t x, int32_t y,
                                int32_t mode, int32_t effect, int32_t param, int32_t flags); // @344
MMFS2_API int32_t  Mmfs2_CloneSurface(Host::Surface* dest, Host::Surface* source);           // @401
MMFS2_API int32_t  Mmfs2_CloneSurfaceSized(Host::Surface* dest, Host::Surface* source,
                                           int32_t width, int32_t height);                  // @355
MMFS2_API void     Mmfs2_SetTransparentColor(Host::Surface* surface, uint32_t rgb);         // @753
MMFS2_API int32_t  Mmfs2_Width(Host::Surface* surface);                                     // @585
MMFS2_API int32_t  Mmfs2_HasAlpha(Host::Surface* surface);                                  // @587
MMFS2_API uint8_t* Mmfs2_LockAlpha(Host::Surface* surface, int32_t* pitch);                 // @619
MMFS2_API void     Mmfs2_UnlockAlpha(Host::Surface* surface);                               // @761
MMFS2_API int32_t  Mmfs2_FillRect(Host::Surface* surface, const Host::SurfaceRect* rect,
                                  uint32_t rgb);                                            // @443
MMFS2_API int32_t  Mmfs2_DrawText(Host::Surface* surface, const char16_t* text, int32_t length,
                                  Host::SurfaceRect* rect, uint32_t format, uint32_t rgb,
                                  void* font, int32_t a, int32_t b, int32_t c, int32_t d,
                                  int32_t e, int32_t f, int32_t g);                         // @411

MMFS2_API Host::SurfaceProto* Mmfs2_GetSurfacePrototype(int32_t depth, int32_t type,
                                                        int32_t driver);                    // @901
MMFS2_API Host::Surface* Mmfs2_NewSurface();                                                // @902
MMFS2_API void     Mmfs2_DeleteSurface(Host::Surface* surface);                             // @903
MMFS2_API int32_t  Mmfs2_CreateSurface(Host::Surface* surface, int32_t width, int32_t height,
                                       Host::SurfaceProto* proto);                          // @904
MMFS2_API int32_t  Mmfs2_CreateAlpha(Host::Surface* surface);                               // @905
MMFS2_API int32_t  Mmfs2_Height(Host::Surface* surface);                                    // @906
MMFS2_API int32_t  Mmfs2_LastError(Host::Surface* surface);                                 // @907
MMFS2_API Host::MemoryFile* Mmfs2_CreateMemoryFile(const void* data, uint32_t size);        // @908
MMFS2_API void     Mmfs2_DeleteMemoryFile(Host::MemoryFile* file);                          // @909
// Imports an image file into a surface through the host's image-filter service;
// answers non-zero on success.
MMFS2_API int32_t  Mmfs2_ImportImage(void* imageFilterService, Host::MemoryFile* file,
                                     Host::Surface* surface);                               // @910
// Bit depth the host reads from an image file's header (0 when unknown).
MMFS2_API uint8_t  Mmfs2_ImageFileBitDepth(void* imageFilterService, Host::MemoryFile* file); // @911

// The stand-in's own tools for the simulated host, tests and mfxhost (not used by the module).
// A PNG of the surface (RGBA when it has an alpha channel or transparentAsAlpha is set and
// the pixel is the transparent colour, RGB otherwise) from malloc; null on failure.
MMFS2_API uint8_t* Mmfs2_EncodePng(Host::Surface* surface, int32_t transparentAsAlpha,
                                   uint32_t* size);                                         // @912
MMFS2_API void     Mmfs2_FreeEncoded(uint8_t* data);                                        // @913
// The colour (0x00BBGGRR) at a pixel, or 0xFFFFFFFF outside the surface.
MMFS2_API uint32_t Mmfs2_Pixel(Host::Surface* surface, int32_t x, int32_t y);               // @914
MMFS2_API uint32_t Mmfs2_TransparentColor(Host::Surface* surface);                          // @915
// clang-format on
