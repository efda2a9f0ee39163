// The editor's drawing of an instance and the icon it asks for: both show Tarn::SDK's
// icon, which carries the update label once there is one.
#include "framework/base/diagnostics.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/module/extension_icon.h"
#include "framework/services/update_notice.h"
#include "host/exports.h"
#include "host/surfaces.h"

using namespace Kestrune;

void KESTRUNE_STDCALL EditorDisplay(Host::MainRecord* record, Host::ObjectInfo*, void*, void*,
                                    const Host::SurfaceRect* rect) {
    try {
        if (!record || !Tarn::SDKPointer) return;
        Host::Surface* surface = Mmfs2_EditorWindowSurface(record->EditorWindow, 0);
        if (!surface) return;
        ShowUpdateNotice();
        // Without an icon of its own (no host functions for it) nothing is drawn.
        if (rect && Tarn::SDKPointer->Icon)
            Mmfs2_BlitAt(Tarn::SDKPointer->Icon, surface, rect->Left, rect->Top, 1, 0, 0, 0);
    } catch (...) {
        // Nothing crosses into the host; the next drawing tries again.
        LogSwallowedException(u"EditorDisplay");
    }
}

// Without an icon of its own the editor's surface is left as it came.
int32_t KESTRUNE_STDCALL MakeIconEx(Host::MainRecord*, Host::Surface* icon, char16_t*,
                                    Host::ObjectInfo*, void*) {
    if (!icon || !Tarn::SDKPointer || !Tarn::SDKPointer->Icon) return 0;
    Mmfs2_CloneSurface(icon, Tarn::SDKPointer->Icon);
    Mmfs2_CloneSurfaceSized(icon, Tarn::SDKPointer->Icon, -1, -1);
    Mmfs2_SetTransparentColor(icon, kIconTransparentColor);
    return 0;
}
