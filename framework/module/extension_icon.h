// The object's icon as a host image surface, loaded from <Name>.png beside the module or
// from the module's resource 101, when the host's surface functions were found.
#pragma once

namespace Tarn {
class SDK;
}

namespace Kestrune {

constexpr unsigned kIconResourceId = 101;
// Pixels of this colour are transparent in an icon without an alpha channel.
constexpr unsigned kIconTransparentColor = 0xFF00FF;

// Makes sdk.Icon: an empty surface, filled from the PNG when the host main record offers
// an image-filter service. Every failure is shown in a box; the icon may stay empty.
void BuildExtensionIcon(Tarn::SDK& sdk);

} // namespace Kestrune
