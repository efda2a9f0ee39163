// The stand-in surfaces: PNG import from hand-built files, the copy and blit rules the
// module's icon and label code rely on, and safety with null or empty surfaces.
#include "host/surfaces.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "simhost/surfaces/sim_surfaces.h"
#include "tests/unit/simhost/png_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using SimSurfaces::ImageFilterService;

// Runs the surface calls on small images whose expected pixels can be worked out by hand. An image
// comes either from PNG bytes, passed through a memory file and the import, or from a surface
// created and filled in place. SurfacePtr owns the surfaces and gives them back through this
// deleter even when an assertion ends a test early, while memory files and encoded PNGs are freed
// by explicit calls. Import, create, clone and blit answer 1 for success and 0 for refusal, and a
// failed import leaves its reason as the surface's last error.
struct SurfaceDeleter {
    void operator()(Host::Surface* surface) const { Mmfs2_DeleteSurface(surface); }
};
using SurfacePtr = std::unique_ptr<Host::Surface, SurfaceDeleter>;

class Surfaces : public ::testing::Test {
  protected:
    // The import takes the service by address and refuses a pointer to anything else, so the tests
    // pass this object itself.
    ImageFilterService service;

    // Returns the surface even when the import fails, so that the caller can read its last error;
    // success is told only through result. The memory file is deleted before the return, so the
    // pixels are read after their source is gone.
    SurfacePtr Import(const std::string& bytes, int32_t* result) {
        SurfacePtr surface(Mmfs2_NewSurface());
        Host::MemoryFile* file = Mmfs2_CreateMemoryFile(bytes.data(), uint32_t(bytes.size()));
        *result = Mmfs2_ImportImage(&service, file, surface.get());
        Mmfs2_DeleteMemoryFile(file);
        return surface;
    }
    // Makes a 32-bit surface in one colour; the null rectangle fills all of it. The checks are
    // EXPECT because ASSERT returns without a value and would not compile in a function that
    // returns one.
    SurfacePtr Make(int32_t width, int32_t height, uint32_t fill, bool alpha = false) {
        SurfacePtr surface(Mmfs2_NewSurface());
        EXPECT_EQ(1, Mmfs2_CreateSurface(surface.get(), width, height,
                                         Mmfs2_GetSurfacePrototype(32, 1, 3)));
        Mmfs2_FillRect(surface.get(), nullptr, fill);
        if (alpha) {
            EXPECT_EQ(1, Mmfs2_CreateAlpha(surface.get()));
        }
        return surface;
    }
    // Reads one byte of the alpha plane, at y * pitch + x, and copies it out before unlocking. The
    // surface must have an alpha plane, since the locked pointer is used directly.
    static uint8_t Alpha(Host::Surface* surface, int32_t x, int32_t y) {
        int32_t pitch = 0;
        const uint8_t* alpha = Mmfs2_LockAlpha(surface, &pitch);
        const uint8_t value = alpha[y * pitch + x];
        Mmfs2_UnlockAlpha(surface);
        return value;
    }
};

TEST_F(Surfaces, ImportsRgbPngAsColoursWithoutAlpha) {
    // 2 x 2, 8-bit RGB: red, green / blue, magenta.
    const std::string png = PngFixture::Png(
        2, 2, 8, 2,
        {std::string("\xFF\x00\x00\x00\xFF\x00", 6), std::string("\x00\x00\xFF\xFF\x00\xFF", 6)});
    int32_t result = 0;
    SurfacePtr surface = Import(png, &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(2, Mmfs2_Width(surface.get()));
    EXPECT_EQ(2, Mmfs2_Height(surface.get()));
    EXPECT_EQ(0, Mmfs2_HasAlpha(surface.get()));
    // Colours are Windows values, 0x00BBGGRR.
    EXPECT_EQ(0x0000FFu, Mmfs2_Pixel(surface.get(), 0, 0));
    EXPECT_EQ(0x00FF00u, Mmfs2_Pixel(surface.get(), 1, 0));
    EXPECT_EQ(0xFF0000u, Mmfs2_Pixel(surface.get(), 0, 1));
    EXPECT_EQ(0xFF00FFu, Mmfs2_Pixel(surface.get(), 1, 1));
    Host::MemoryFile* file = Mmfs2_CreateMemoryFile(png.data(), uint32_t(png.size()));
    // The depth is counted per channel: 8, although a pixel takes 24 bits.
    EXPECT_EQ(8, Mmfs2_ImageFileBitDepth(&service, file));
    Mmfs2_DeleteMemoryFile(file);
}

TEST_F(Surfaces, ImportsRgbaPngWithItsAlphaPlane) {
    const std::string png =
        PngFixture::Png(2, 1, 8, 6, {std::string("\x10\x20\x30\x00\x40\x50\x60\x80", 8)});
    int32_t result = 0;
    SurfacePtr surface = Import(png, &result);
    ASSERT_EQ(1, result);
    ASSERT_EQ(1, Mmfs2_HasAlpha(surface.get()));
    // The file stores red 10, green 20, blue 30, which turns into 0x302010. The colour is kept
    // although this pixel's alpha is 0.
    EXPECT_EQ(0x302010u, Mmfs2_Pixel(surface.get(), 0, 0));
    EXPECT_EQ(0, Alpha(surface.get(), 0, 0));
    EXPECT_EQ(0x80, Alpha(surface.get(), 1, 0));
}

TEST_F(Surfaces, RefusesLowDepthAndUnreadableFilesAsTheHostDoes) {
    // A 4-bit palette PNG: decodable, but the host's filter refuses it and reports its
    // depth, which is what the module's "too small" message needs.
    const std::string palette4 =
        PngFixture::Png(2, 1, 4, 3, {std::string("\x01", 1)}, std::string("\0\0\0\xFF\xFF\xFF", 6));
    // The cut at 40 bytes falls after the 8-byte signature and the 25-byte IHDR chunk, so the
    // depth can still be read and the error is about depth. The other two failing inputs have no
    // header at all, hence a decode error and depth 0.
    const struct {
        const char* name;
        std::string bytes;
        int32_t error;
        uint8_t depth;
    } cases[] = {
        {"4-bit palette", palette4, SimSurfaces::kErrorDepth, 4},
        {"not an image", "hello, world", SimSurfaces::kErrorDecode, 0},
        {"PNG cut after the header", palette4.substr(0, 40), SimSurfaces::kErrorDepth, 4},
        {"empty", "", SimSurfaces::kErrorDecode, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 1 so that the 0 checked below has to come from the import.
        int32_t result = 1;
        SurfacePtr surface = Import(c.bytes, &result);
        EXPECT_EQ(0, result);
        EXPECT_EQ(c.error, Mmfs2_LastError(surface.get()));
        EXPECT_EQ(0, Mmfs2_Width(surface.get()));
        Host::MemoryFile* file = Mmfs2_CreateMemoryFile(c.bytes.data(), uint32_t(c.bytes.size()));
        EXPECT_EQ(c.depth, Mmfs2_ImageFileBitDepth(&service, file));
        Mmfs2_DeleteMemoryFile(file);
    }
}

TEST_F(Surfaces, ImportNeedsTheHostsImageFilterService) {
    const std::string png = PngFixture::Png(1, 1, 8, 2, {std::string("\x01\x02\x03", 3)});
    Host::MemoryFile* file = Mmfs2_CreateMemoryFile(png.data(), uint32_t(png.size()));
    SurfacePtr surface(Mmfs2_NewSurface());
    // A pointer that is not null but leads to no service must be recognised and refused as well.
    uint32_t notAService = 12345;
    EXPECT_EQ(0, Mmfs2_ImportImage(nullptr, file, surface.get()));
    EXPECT_EQ(0, Mmfs2_ImportImage(&notAService, file, surface.get()));
    EXPECT_EQ(SimSurfaces::kErrorNoService, Mmfs2_LastError(surface.get()));
    EXPECT_EQ(0, Mmfs2_ImageFileBitDepth(nullptr, file));
    // The same file and surface work after the refusals, so a failed import uses up neither.
    EXPECT_EQ(1, Mmfs2_ImportImage(&service, file, surface.get()));
    Mmfs2_DeleteMemoryFile(file);
}

TEST_F(Surfaces, EmbeddedIconImportsAs32By32) {
    Sim::Reset();
    Os::ResourceInfo* info = Os::FindModuleResource(Sim::kModule, 101, u"TARN");
    ASSERT_NE(nullptr, info);
    const auto* bytes =
        static_cast<const char*>(Os::LockResource(Os::LoadResource(Sim::kModule, info)));
    int32_t result = 0;
    // The resource is binary, so its length comes from ResourceSize and not from a terminator.
    SurfacePtr surface = Import(std::string(bytes, Os::ResourceSize(Sim::kModule, info)), &result);
    ASSERT_EQ(1, result);
    EXPECT_EQ(32, Mmfs2_Width(surface.get()));
    EXPECT_EQ(32, Mmfs2_Height(surface.get()));
}

TEST_F(Surfaces, EncodedPngReadsBackPixelForPixel) {
    SurfacePtr surface = Make(3, 2, 0xFF00FF);
    // Covers x 1 and 2 of the top row; the other four pixels stay magenta.
    Host::SurfaceRect rect{1, 0, 3, 1};
    Mmfs2_FillRect(surface.get(), &rect, 0x123456);
    Mmfs2_SetTransparentColor(surface.get(), 0xFF00FF);
    for (int32_t transparentAsAlpha : {0, 1}) {
        SCOPED_TRACE(transparentAsAlpha);
        uint32_t size = 0;
        uint8_t* png = Mmfs2_EncodePng(surface.get(), transparentAsAlpha, &size);
        ASSERT_NE(nullptr, png);
        int32_t result = 0;
        // The encoded bytes are copied into a string for the import, so the encoder's buffer can
        // be freed right after it.
        SurfacePtr back = Import(std::string(reinterpret_cast<char*>(png), size), &result);
        Mmfs2_FreeEncoded(png);
        ASSERT_EQ(1, result);
        // The source has no alpha plane, so alpha in the result can only come from turning the key
        // colour into it.
        EXPECT_EQ(transparentAsAlpha, Mmfs2_HasAlpha(back.get()));
        // Colours must survive in both rounds, even under pixels whose alpha became 0.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(Mmfs2_Pixel(surface.get(), x, y), Mmfs2_Pixel(back.get(), x, y));
        if (transparentAsAlpha) {
            EXPECT_EQ(0, Alpha(back.get(), 0, 0));   // magenta: the transparent colour
            EXPECT_EQ(255, Alpha(back.get(), 1, 0)); // painted
        }
    }
}

TEST_F(Surfaces, CopyBlitCarriesAlphaAndTransparentBlitSkipsTheKeyColour) {
    // The icon is copied with mode 0 onto a surface with alpha: the alpha must come along.
    SurfacePtr source = Make(2, 1, 0x0000FF, true);
    {
        int32_t pitch = 0;
        uint8_t* alpha = Mmfs2_LockAlpha(source.get(), &pitch);
        alpha[0] = 0x40, alpha[1] = 0xFF;
        Mmfs2_UnlockAlpha(source.get());
    }
    SurfacePtr dest = Make(2, 1, 0, true);
    ASSERT_EQ(1, Mmfs2_BlitAt(source.get(), dest.get(), 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(0x40, Alpha(dest.get(), 0, 0));
    // Mode 0 copies and does not blend: the red arrives in full over black although its alpha is
    // only 0x40.
    EXPECT_EQ(0x0000FFu, Mmfs2_Pixel(dest.get(), 0, 0));

    // Without alpha, mode 1 leaves the destination where the source has its key colour.
    SurfacePtr keyed = Make(2, 1, 0xFF00FF);
    Host::SurfaceRect right{1, 0, 2, 1};
    Mmfs2_FillRect(keyed.get(), &right, 0x00FF00);
    Mmfs2_SetTransparentColor(keyed.get(), 0xFF00FF);
    SurfacePtr canvas = Make(2, 1, 0xFFFFFF);
    ASSERT_EQ(1, Mmfs2_BlitAt(keyed.get(), canvas.get(), 0, 0, 1, 0, 0, 0));
    // The left pixel of the source is magenta, its key colour, so the white below it stays.
    EXPECT_EQ(0xFFFFFFu, Mmfs2_Pixel(canvas.get(), 0, 0));
    EXPECT_EQ(0x00FF00u, Mmfs2_Pixel(canvas.get(), 1, 0));

    // With alpha, mode 1 blends: a quarter of red over white.
    SurfacePtr white = Make(2, 1, 0xFFFFFF);
    ASSERT_EQ(1, Mmfs2_BlitAt(source.get(), white.get(), 0, 0, 1, 0, 0, 0));
    // Alpha 0x40 is 64 of 255. Red is 255 on both sides and stays so; green and blue go from 255
    // to 255 * 191 / 255 = 191, which is 0xBF.
    EXPECT_EQ(0xBFBFFFu, Mmfs2_Pixel(white.get(), 0, 0));
    EXPECT_EQ(0x0000FFu, Mmfs2_Pixel(white.get(), 1, 0));
}

TEST_F(Surfaces, BlitsAndFillsClipToTheDestination) {
    SurfacePtr source = Make(4, 4, 0x00FF00);
    SurfacePtr dest = Make(4, 4, 0);
    // Placed at -2, 3, the 4 x 4 source would cover x -2 to 1 and y 3 to 6, so only x 0 and 1 of
    // the last row are written.
    EXPECT_EQ(1, Mmfs2_BlitAt(source.get(), dest.get(), -2, 3, 0, 0, 0, 0));
    EXPECT_EQ(0x00FF00u, Mmfs2_Pixel(dest.get(), 1, 3));
    EXPECT_EQ(0u, Mmfs2_Pixel(dest.get(), 2, 3));
    EXPECT_EQ(0u, Mmfs2_Pixel(dest.get(), 1, 2));
    // A blit that misses the destination entirely has nothing to draw but still counts as success.
    EXPECT_EQ(1, Mmfs2_BlitAt(source.get(), dest.get(), 1000, -1000, 0, 0, 0, 0));
    EXPECT_EQ(1, Mmfs2_BlitAt(dest.get(), dest.get(), 1, 0, 0, 0, 0, 0)); // onto itself

    // The label's background rectangle is left, top, right, bottom: right and bottom
    // are outside it.
    Host::SurfaceRect rect{1, 1, 3, 2};
    SurfacePtr canvas = Make(4, 4, 0);
    Mmfs2_FillRect(canvas.get(), &rect, 0x505050);
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(canvas.get(), 1, 1));
    EXPECT_EQ(0x505050u, Mmfs2_Pixel(canvas.get(), 2, 1));
    EXPECT_EQ(0u, Mmfs2_Pixel(canvas.get(), 3, 1));
    EXPECT_EQ(0u, Mmfs2_Pixel(canvas.get(), 1, 2));
    // Clipped, this covers all of rows 0 and 1; row 2 lies outside it and keeps its 0 for the next
    // check.
    Host::SurfaceRect huge{-100000, -5, 2000000000, 2};
    EXPECT_EQ(1, Mmfs2_FillRect(canvas.get(), &huge, 1));
    EXPECT_EQ(1u, Mmfs2_Pixel(canvas.get(), 3, 1));
    // With its corners swapped this would cover x and y 1 to 2, so the 0 at 2, 2 shows that an
    // inverted rectangle is taken as empty, yet without failure.
    Host::SurfaceRect inverted{3, 3, 1, 1};
    EXPECT_EQ(1, Mmfs2_FillRect(canvas.get(), &inverted, 2));
    EXPECT_EQ(0u, Mmfs2_Pixel(canvas.get(), 2, 2));
}

TEST_F(Surfaces, ClonesKeepSizeAlphaAndTransparentColour) {
    SurfacePtr source = Make(32, 32, 0x112233, true);
    Mmfs2_SetTransparentColor(source.get(), 0xFF00FF);
    SurfacePtr clone(Mmfs2_NewSurface());
    ASSERT_EQ(1, Mmfs2_CloneSurface(clone.get(), source.get()));
    // A size of -1 stands for the source's own, and the clone written just before may be
    // overwritten.
    ASSERT_EQ(1, Mmfs2_CloneSurfaceSized(clone.get(), source.get(), -1, -1));
    EXPECT_EQ(32, Mmfs2_Width(clone.get()));
    EXPECT_EQ(32, Mmfs2_Height(clone.get()));
    EXPECT_EQ(1, Mmfs2_HasAlpha(clone.get()));
    EXPECT_EQ(0xFF00FFu, Mmfs2_TransparentColor(clone.get()));
    EXPECT_EQ(0x112233u, Mmfs2_Pixel(clone.get(), 31, 31));
    int32_t pitch = 0;
    ASSERT_NE(nullptr, Mmfs2_LockAlpha(clone.get(), &pitch));
    EXPECT_EQ(32, pitch); // the label code steps rows 32 bytes apart
    Mmfs2_UnlockAlpha(clone.get());
    ASSERT_EQ(1, Mmfs2_CloneSurfaceSized(clone.get(), source.get(), 16, 8));
    EXPECT_EQ(16, Mmfs2_Width(clone.get()));
    EXPECT_EQ(8, Mmfs2_Height(clone.get()));
}

TEST_F(Surfaces, NullAndEmptySurfacesAnswerFailureWithoutHarm) {
    SurfacePtr empty(Mmfs2_NewSurface());
    SurfacePtr real = Make(2, 2, 0);
    Host::SurfaceRect rect{0, 0, 2, 2};
    // Starts away from 0 so that the first round shows a failed lock writing 0 here.
    int32_t pitch = 7;
    // The cast gives both entries one type, without which the list's element type could not be
    // deduced.
    for (Host::Surface* s : {static_cast<Host::Surface*>(nullptr), empty.get()}) {
        EXPECT_EQ(0, Mmfs2_Width(s));
        EXPECT_EQ(0, Mmfs2_Height(s));
        EXPECT_EQ(0, Mmfs2_HasAlpha(s));
        EXPECT_EQ(0, Mmfs2_CreateAlpha(s));
        EXPECT_EQ(nullptr, Mmfs2_LockAlpha(s, &pitch));
        EXPECT_EQ(0, pitch);
        // This call and the next return nothing to check; they only have to come back without a
        // crash.
        Mmfs2_UnlockAlpha(s);
        Mmfs2_SetTransparentColor(s, 1);
        EXPECT_EQ(0, Mmfs2_FillRect(s, &rect, 0));
        EXPECT_EQ(0, Mmfs2_DrawText(s, u"X", 1, &rect, 0x800, 0, nullptr, 1, 0, 0, 1, 0, 0, 8));
        EXPECT_EQ(0, Mmfs2_BlitAt(s, real.get(), 0, 0, 1, 0, 0, 0));
        EXPECT_EQ(0, Mmfs2_BlitAt(real.get(), s, 0, 0, 1, 0, 0, 0));
        EXPECT_EQ(0, Mmfs2_CloneSurface(real.get(), s));
        EXPECT_EQ(0, Mmfs2_CloneSurfaceSized(s, real.get(), 0, 0));
        // A colour has 0 in its top byte, so this answer cannot be mistaken for white, 0x00FFFFFF.
        EXPECT_EQ(0xFFFFFFFFu, Mmfs2_Pixel(s, 0, 0));
        uint32_t size = 1;
        EXPECT_EQ(nullptr, Mmfs2_EncodePng(s, 0, &size));
        EXPECT_EQ(0u, size);
    }
    EXPECT_EQ(2, Mmfs2_Width(real.get())) << "a failed clone leaves the destination as it was";
    // The empty surface has stayed empty through the loop, and a size with a zero side is refused.
    EXPECT_EQ(0, Mmfs2_CreateSurface(empty.get(), 0, 5, Mmfs2_GetSurfacePrototype(32, 1, 3)));
    EXPECT_EQ(0, Mmfs2_CreateSurface(empty.get(), 5, 5, nullptr));
    // 100000 x 100000 pixels of 4 bytes are 40,000,000,000 bytes, more than 32 bits can count, so
    // the size has to be refused and not wrapped to a small one.
    EXPECT_EQ(
        0, Mmfs2_CreateSurface(empty.get(), 100000, 100000, Mmfs2_GetSurfacePrototype(32, 1, 3)));
    EXPECT_EQ(nullptr, Mmfs2_GetSurfacePrototype(7, 1, 3));
    EXPECT_EQ(nullptr, Mmfs2_CreateMemoryFile(nullptr, 4));
    Mmfs2_DeleteSurface(nullptr);
    Mmfs2_DeleteMemoryFile(nullptr);
    EXPECT_EQ(nullptr, Mmfs2_EditorWindowSurface(nullptr, 0));
}

TEST_F(Surfaces, DrawTextStaysInsideItsRectangle) {
    SurfacePtr surface = Make(32, 32, 0);
    // Leaves five rows for the text, y 7 to 11.
    Host::SurfaceRect rect{2, 7, 32, 12}; // cut below
    EXPECT_NE(0, Mmfs2_DrawText(surface.get(), u"MAJOR", 5, &rect, 0x800, 0x0000F0, nullptr, 1, 0,
                                0, 1, 0, 0, 8));
    // Counted so that the test cannot pass when nothing was drawn.
    int painted = 0;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if (Mmfs2_Pixel(surface.get(), x, y) == 0x0000F0u) {
                ++painted;
                // The right edge needs no check, as the rectangle and the surface both end at 32.
                EXPECT_TRUE(x >= 2 && y >= 7 && y < 12) << x << "," << y;
            }
    EXPECT_GT(painted, 0);
    // Length -1 reads to the terminator; a null text is refused.
    EXPECT_NE(0, Mmfs2_DrawText(surface.get(), u"Ok\u00e9", -1, &rect, 0, 1, nullptr, 0, 0, 0, 0, 0,
                                0, 0));
    EXPECT_EQ(0,
              Mmfs2_DrawText(surface.get(), nullptr, 3, &rect, 0, 1, nullptr, 0, 0, 0, 0, 0, 0, 0));
}

} // namespace
