// What the Linux build, where the module is linked into the process and the OS is
// simulated, adds to the simulated host. simhost/linked/ fills this in at start-up;
// in the Windows build (the real DLL under Wine) nothing does and the pointer stays
// null, so every caller has a plain Windows path as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SimHostBox {
    std::u16string title;
    std::u16string text;
    uint32_t flags;
};

struct LinkedPlatform {
    // The path Os::LoadModule answers the linked module for.
    std::u16string (*modulePath)();
    // What the OS loader does after a load: DllMain with the process-attach reason.
    void (*afterLoad)(void* module);
    // The editor's "language" value under the key the module reads for this version word.
    void (*setEditorLanguage)(uint32_t versionWord, uint32_t languageId);
    // Makes the process look like the editor's run engine: the host executable is
    // edrt.exe inside an installation that holds the editor (mmf2u.exe or mmf2.exe).
    void (*prepareRunEngine)(bool unicode);
    // The message boxes shown so far (recorded by the simulated OS), then forgotten.
    std::vector<SimHostBox> (*takeBoxes)();
};

// Null unless the linked build registered itself.
extern const LinkedPlatform* gLinkedPlatform;

// Defined only in the Linux build by simhost/linked/: a program that names it (or links
// with -Wl,--undefined=SimHostLinkedModule) takes the linked module's registration.
extern "C" const bool SimHostLinkedModule;
