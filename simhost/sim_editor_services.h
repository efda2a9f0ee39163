// The editor services of the simulated host that the property code asks for: the image
// editor and the image-list editor (answering as a script says), the object's name
// (call-function code 6), the marker value, and EnumElts' enumeration and undo callbacks.
//
// SimEditorServices installs its functions into a SimHost's main record and puts the
// old ones back when destroyed; other call-function codes still reach the SimHost, and
// code 6 is still recorded there. One SimEditorServices is current at a time.
#pragma once

#include "simhost/sim_host.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// What the user does in one image editor session: the answer (1 = confirmed) and the
// images left in the editor (the single editor takes the first; none leaves the record's
// identifier as it was).
struct SimImageEditScript {
    int32_t answer = 1;
    std::vector<uint16_t> images;
};

// One image editor call, as the module filled the request (copied at the call).
struct SimImageEditCall {
    bool list = false; // image-list editor
    void* edPtr = nullptr;
    void* parentWindow = nullptr;
    uint32_t size = 0;
    bool hasWindowTitle = false;
    std::u16string windowTitle;
    uint32_t image = 0;               // single editor: the identifier field on entry
    uint32_t count = 0, maxCount = 0; // list editor
    uint32_t reserved = 0;            // list editor
    std::vector<uint16_t> images;     // list editor: the first count identifiers on entry
    bool hasTitles = false;
    std::vector<std::u16string> titles; // list editor: the title array up to its null
    uint32_t options = 0;
    int32_t width = 0, height = 0;
};

// One call of an EnumElts callback.
struct SimElementCall {
    uint16_t* pointer;
    uint16_t id; // the value at pointer when called
    int32_t kind;
    intptr_t a, b;
};

class SimEditorServices {
  public:
    explicit SimEditorServices(SimHost& host);
    ~SimEditorServices();
    SimEditorServices(const SimEditorServices&) = delete;
    SimEditorServices& operator=(const SimEditorServices&) = delete;

    static SimEditorServices* Current();

    // Code 6's answer: this name, or null after ClearObjectName (the default).
    void SetObjectName(const std::u16string& name);
    void ClearObjectName();
    void SetMarker(uint32_t marker);
    // The block the last reallocation (code 5) answered, or null: where EDITDATA went
    // when the module had the host move it.
    void* LastReallocatedEditData() const { return lastRealloc_; }

    // Editor sessions answered in order; with none queued an editor answers 0 (cancel).
    void QueueImageEdit(const SimImageEditScript& script);
    const std::vector<SimImageEditCall>& ImageEditCalls() const { return editCalls_; }

    // EnumElts callbacks: the enumeration accepts (answers 0) until call number
    // refuseAt (counted from 1), which answers refusal; 0 accepts everything.
    void RefuseEnumerationAt(int32_t refuseAt, int32_t refusal);
    const std::vector<SimElementCall>& Enumerated() const { return enumerated_; }
    const std::vector<SimElementCall>& Undone() const { return undone_; }
    static Host::EnumElementFunction EnumerateFunction();
    static Host::EnumElementFunction UndoFunction();

  private:
    friend intptr_t KESTRUNE_STDCALL SimServicesCallFunction(void*, int32_t, intptr_t, intptr_t,
                                                             intptr_t);
    friend int32_t KESTRUNE_STDCALL SimEditImage(void*, Host::ImageEditRequest*, void*);
    friend int32_t KESTRUNE_STDCALL SimEditImageList(void*, Host::ImageListEditRequest*, void*);
    friend int32_t KESTRUNE_STDCALL SimEnumerate(uint16_t*, int32_t, intptr_t, intptr_t);
    friend int32_t KESTRUNE_STDCALL SimUndo(uint16_t*, int32_t, intptr_t, intptr_t);
    SimImageEditScript NextScript();

    SimHost& host_;
    Host::CallFunctionService oldCall_;
    Host::EditImageFunction oldEditImage_;
    Host::EditImageListFunction oldEditImageList_;
    SimEditorServices* previous_;
    void* lastRealloc_ = nullptr;
    bool hasName_ = false;
    std::u16string name_;
    std::deque<SimImageEditScript> scripts_;
    std::vector<SimImageEditCall> editCalls_;
    int32_t refuseAt_ = 0, refusal_ = 0;
    std::vector<SimElementCall> enumerated_, undone_;
};
