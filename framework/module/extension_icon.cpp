// The icon: surface prototype, import of the PNG through a host memory file, and a copy
// onto a surface of the prototype's format that the SDK keeps.
#include "framework/module/extension_icon.h"

#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/module/sibling_files.h"
#include "framework/definition/sdk.h"
#include "host/surfaces.h"

namespace Kestrune {

namespace {

void ReleaseIcon(Host::Surface* icon) {
    Mmfs2_DeleteSurface(icon);
}

// The PNG onto sdk.Icon through a temporary surface in the file's own format.
void ImportIcon(Tarn::SDK& sdk, Host::SurfaceProto* proto, void* imageFilterService) {
    SiblingData png = LoadSiblingOrResource(u"png", kIconResourceId);
    if (png.result == SiblingResult::NotFound) return;

    Host::MemoryFile* file = Mmfs2_CreateMemoryFile(png.data, static_cast<uint32_t>(png.size));
    Host::Surface* temp = Mmfs2_NewSurface();
    const bool imported = file && temp && Mmfs2_ImportImage(imageFilterService, file, temp) != 0;
    if (!imported) {
        const uint8_t depth = file ? Mmfs2_ImageFileBitDepth(imageFilterService, file) : 0;
        if (depth <= 4)
            ErrorBox(u"Failed to load ext icon",
                     u"%s's Icon.png uses a bit depth of %hhu, which is too small.",
                     ExtensionName, depth);
        else
            ErrorBox(u"Failed to load ext icon", u"%s's Icon.png failed to load.", ExtensionName);
    }
    if (file) Mmfs2_DeleteMemoryFile(file);
    ReleaseSiblingData(png);
    if (!temp) return;

    const bool alpha = Mmfs2_HasAlpha(temp) != 0;
    if (!alpha) Mmfs2_SetTransparentColor(temp, kIconTransparentColor);
    // Without a prototype the host has no format to create the surface in.
    if (proto) Mmfs2_CreateSurface(sdk.Icon, Mmfs2_Width(temp), Mmfs2_Height(temp), proto);
    if (alpha)
        Mmfs2_CreateAlpha(sdk.Icon);
    else
        Mmfs2_SetTransparentColor(sdk.Icon, kIconTransparentColor);

    if (imported && !Mmfs2_BlitAt(temp, sdk.Icon, 0, 0, 0, 0, 0, 0))
        ErrorBox(u"Kestrune error", u"Blitting to ext icon surface failed. Last error: %i.",
                 static_cast<int>(Mmfs2_LastError(sdk.Icon)));
    Mmfs2_DeleteSurface(temp);
}

} // namespace

void BuildExtensionIcon(Tarn::SDK& sdk) {
    Host::SurfaceProto* proto = Mmfs2_GetSurfacePrototype(32, 1, 3);
    if (!proto) ErrorBox(u"Kestrune error", u"Getting surface prototype failed.");

    Tarn::IconRelease = &ReleaseIcon;
    sdk.Icon = Mmfs2_NewSurface();
    if (!sdk.Icon) return;
    if (sdk.MainRecord && sdk.MainRecord->ImageFilterService)
        ImportIcon(sdk, proto, sdk.MainRecord->ImageFilterService);
}

} // namespace Kestrune
