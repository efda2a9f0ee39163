// The update check's result shown in the editor: a box and a label on the icon.
#pragma once

namespace Kestrune {

// Runs before every drawing of an instance. The first time the check has a result it
// takes it (closing the thread's handle), shows the matching box and, for updates and
// reinstalls, paints the label onto Tarn::SDK's icon. Editor thread only.
void ShowUpdateNotice();

} // namespace Kestrune
