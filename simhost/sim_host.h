// The simulated Fusion host: a host main record for a chosen mode, with a version
// function and a call-function service that record every call, an image-filter
// service the stand-in surfaces accept, and the EDITDATA blocks the host owns.
//
// GetVersion and CallFunction are real stdcall functions; they reach the host that was
// constructed last (one SimHost is current at a time, as one editor is per process).
#pragma once

#include "host/host_records.h"
#include "host/surfaces.h"
#include "simhost/linked_platform.h"
#include "simhost/surfaces/sim_surfaces.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class SimHostMode {
    Editor,    // main window and editor window set, an application open
    BuiltApp,  // no windows: a built application
    Quiet,     // the editor loading the module quietly (the quiet flag of Initialize)
    RunEngine, // no windows; with PrepareOs, the host looks like the editor's edrt.exe
};

struct SimHostOptions {
    SimHostMode mode = SimHostMode::Editor;
    uint32_t versionWord = Host::kVersionFusion25 | 295; // Fusion 2.5, build 295
    bool versionFunction = true;                         // false: GetVersion is null
    bool unicode = true;              // call-function code 113 answers 1 (else 0)
    intptr_t answer112 = 1;           // call-function code 112's answer
    bool imageFilterService = true;   // false: the record's image-filter field is null
    bool failEditDataRealloc = false; // code 5 answers null
    uint32_t marker = 1;
    uint32_t languageId = 0; // for PrepareOs: the editor's language setting; 0 leaves it
};

// One call of the host's call-function service, as it arrived.
struct SimHostCall {
    void* edPtr;
    int32_t function;
    intptr_t a, b, c;
};

// Fixed fake handles (never real windows: the module only passes them on).
void* const kSimHostInstance = reinterpret_cast<void*>(0x00400000);
void* const kSimHostMainWindow = reinterpret_cast<void*>(0x00010010);
void* const kSimHostEditorWindow = reinterpret_cast<void*>(0x00010020);

class SimHost {
  public:
    explicit SimHost(const SimHostOptions& options = SimHostOptions());
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // The current host (the last constructed and not yet destroyed), or null.
    static SimHost* Current();

    Host::MainRecord* Record() { return &record_; }
    const SimHostOptions& Options() const { return options_; }
    // The quiet flag to hand to Initialize for this mode.
    int32_t QuietFlag() const { return options_.mode == SimHostMode::Quiet ? 1 : 0; }
    // Sets the OS up for the mode and language before Initialize: the editor's language
    // value, and in RunEngine mode the run engine's paths (simulated OS only). Answers a
    // note for anything it could not arrange, else empty. Under Wine the language goes
    // into the prefix's registry and the destructor puts the old value back.
    std::string PrepareOs();

    // Call-function calls in order, and the number of GetVersion calls.
    const std::vector<SimHostCall>& Calls() const { return calls_; }
    int32_t CallCount(int32_t function) const;
    int32_t VersionCalls() const { return versionCalls_; }
    void ClearCalls();
    // The property table the module inserted last (code 1's first argument), or null.
    void* InsertedProperties() const { return insertedProperties_; }

    // A zero-filled EDITDATA block of size bytes (at least its 20-byte header) whose
    // header holds the size; owned by the host. Null for a smaller size.
    void* NewEditData(uint32_t size);
    // The size of a block this host owns, or 0.
    uint32_t EditDataSize(const void* edPtr) const;
    void FreeEditData(void* edPtr);
    // Where a block is now: after code 5 moved it, the block it moved to (followed to
    // the last move); otherwise edPtr itself.
    void* CurrentEditData(void* edPtr) const;

    // The editor window's drawing surface (null outside the editor mode).
    Host::Surface* EditorSurface() const;

  private:
    friend intptr_t KESTRUNE_STDCALL SimHostCallFunction(void*, int32_t, intptr_t, intptr_t,
                                                         intptr_t);
    friend uint32_t KESTRUNE_STDCALL SimHostGetVersion();
    intptr_t Call(void* edPtr, int32_t function, intptr_t a, intptr_t b, intptr_t c);
    void* ReallocEditData(void* edPtr, intptr_t size);

    SimHostOptions options_;
    Host::MainRecord record_{};
    SimSurfaces::ImageFilterService filterService_;
    uint8_t application_[64] = {}; // what the Application field points at
    std::vector<SimHostCall> calls_;
    int32_t versionCalls_ = 0;
    void* insertedProperties_ = nullptr;
    std::map<void*, uint32_t> editData_; // block -> size
    std::map<void*, void*> movedEditData_; // old block -> the block code 5 gave for it
    SimHost* previous_ = nullptr;
    bool wroteWineLanguage_ = false;
    bool hadWineLanguage_ = false;
    std::string oldWineLanguage_;
};

intptr_t KESTRUNE_STDCALL SimHostCallFunction(void* edPtr, int32_t function, intptr_t a, intptr_t b,
                                              intptr_t c);
uint32_t KESTRUNE_STDCALL SimHostGetVersion();
