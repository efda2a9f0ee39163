// The simulated host's image editors, object name, marker and enumeration callbacks.
#include "simhost/sim_editor_services.h"

#include <cstring>

namespace {

// Stands in for the image editors, the object name and the enumeration callbacks, recording what
// the module passes and answering from queued scripts. The callbacks are plain functions, so they
// reach their object through gServices and answer 0 when there is none. The constructor saves the
// host record's functions before replacing them, and the destructor writes them back; nested
// objects must therefore end in reverse order, and the SimHost must outlive them.
SimEditorServices* gServices = nullptr;

// The module hands over identifiers inside EDITDATA, which need not be 2-byte aligned.
uint16_t ReadId(const uint16_t* id) {
    uint16_t value = 0;
    // Copied bytewise for the alignment's sake; a null pointer reads as 0.
    if (id) std::memcpy(&value, id, sizeof value);
    return value;
}

std::u16string TextAt(const char16_t* text) {
    // Null and empty both come out empty, which is why the calls also record whether a title was
    // there.
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

intptr_t KESTRUNE_STDCALL SimServicesCallFunction(void* edPtr, int32_t function, intptr_t a,
                                                  intptr_t b, intptr_t c) {
    if (!gServices) return 0;
    // The older function runs first for every code: the reallocation's answer is needed below, and
    // for the object name only its answer is replaced.
    const intptr_t answer = gServices->oldCall_ ? gServices->oldCall_(edPtr, function, a, b, c) : 0;
    // A refused reallocation answers null, and that replaces the remembered block as well.
    if (function == Host::kCallReallocEditData)
        gServices->lastRealloc_ = reinterpret_cast<void*>(answer);
    if (function != Host::kCallObjectName) return answer;
    // The pointer leads into name_ itself, so it holds only until the name is next set or cleared.
    return gServices->hasName_ ? reinterpret_cast<intptr_t>(gServices->name_.c_str()) : 0;
}

int32_t KESTRUNE_STDCALL SimEditImage(void* edPtr, Host::ImageEditRequest* request,
                                      void* parentWindow) {
    if (!gServices || !request) return 0;
    SimImageEditCall call;
    call.edPtr = edPtr;
    call.parentWindow = parentWindow;
    call.size = request->Size;
    call.hasWindowTitle = request->WindowTitle != nullptr;
    call.windowTitle = TextAt(request->WindowTitle);
    call.image = request->Image;
    call.options = request->Options;
    call.width = request->Width;
    call.height = request->Height;
    // Recorded before the script changes the request, so the call shows what the module sent.
    gServices->editCalls_.push_back(call);
    const SimImageEditScript script = gServices->NextScript();
    if (script.answer == 1 && !script.images.empty()) request->Image = script.images[0];
    return script.answer;
}

int32_t KESTRUNE_STDCALL SimEditImageList(void* edPtr, Host::ImageListEditRequest* request,
                                          void* parentWindow) {
    if (!gServices || !request) return 0;
    SimImageEditCall call;
    call.list = true;
    call.edPtr = edPtr;
    call.parentWindow = parentWindow;
    call.size = request->Size;
    call.hasWindowTitle = request->WindowTitle != nullptr;
    call.windowTitle = TextAt(request->WindowTitle);
    call.count = request->Count;
    call.maxCount = request->MaxCount;
    call.reserved = request->Reserved;
    // Bounded by both numbers: a count of 5 with a maximum of 3 copies three identifiers.
    for (uint32_t i = 0; request->Images && i < request->Count && i < request->MaxCount; ++i)
        call.images.push_back(request->Images[i]);
    call.hasTitles = request->Titles != nullptr;
    // The title array has no count of its own; a null entry ends it.
    for (const char16_t* const* t = request->Titles; t && *t; ++t)
        call.titles.push_back(*t);
    call.options = request->Options;
    call.width = request->Width;
    call.height = request->Height;
    gServices->editCalls_.push_back(call);
    const SimImageEditScript script = gServices->NextScript();
    if (script.answer == 1) {
        // The editor keeps at most the maximum, as the real one does.
        uint32_t count = 0;
        for (; count < script.images.size() && count < request->MaxCount && request->Images;
             ++count)
            request->Images[count] = script.images[count];
        // Unlike the single editor, a confirmed session without images empties the list. Five
        // scripted images with a maximum of 3 give a count of 3.
        request->Count = count;
    }
    return script.answer;
}

int32_t KESTRUNE_STDCALL SimEnumerate(uint16_t* id, int32_t kind, intptr_t a, intptr_t b) {
    if (!gServices) return 0;
    gServices->enumerated_.push_back(SimElementCall{id, ReadId(id), kind, a, b});
    // The call is already in the list, so its size is this call's number from 1 on. With refuseAt
    // 3 the third call is refused and the fourth accepted again; 0 never matches. The count runs
    // for the object's whole life.
    return int32_t(gServices->enumerated_.size()) == gServices->refuseAt_ ? gServices->refusal_ : 0;
}

int32_t KESTRUNE_STDCALL SimUndo(uint16_t* id, int32_t kind, intptr_t a, intptr_t b) {
    if (!gServices) return 0;
    gServices->undone_.push_back(SimElementCall{id, ReadId(id), kind, a, b});
    // Undo calls are only recorded; a refusal set for the enumeration does not apply here.
    return 0;
}

SimEditorServices::SimEditorServices(SimHost& host)
    : host_(host), oldCall_(host.Record()->CallFunction), oldEditImage_(host.Record()->EditImage),
      oldEditImageList_(host.Record()->EditImageList), previous_(gServices) {
    host.Record()->CallFunction = &SimServicesCallFunction;
    host.Record()->EditImage = &SimEditImage;
    host.Record()->EditImageList = &SimEditImageList;
    gServices = this;
}

SimEditorServices::~SimEditorServices() {
    host_.Record()->CallFunction = oldCall_;
    host_.Record()->EditImage = oldEditImage_;
    host_.Record()->EditImageList = oldEditImageList_;
    if (gServices == this) gServices = previous_;
}

SimEditorServices* SimEditorServices::Current() {
    return gServices;
}

void SimEditorServices::SetObjectName(const std::u16string& name) {
    name_ = name;
    // An empty name still counts as a name: the module then gets an empty string, not null.
    hasName_ = true;
}

void SimEditorServices::ClearObjectName() {
    name_.clear();
    hasName_ = false;
}

void SimEditorServices::SetMarker(uint32_t marker) {
    // Written straight into the host's record, where it stays after this object is gone; the
    // destructor puts back only the functions.
    host_.Record()->Marker = marker;
}

void SimEditorServices::QueueImageEdit(const SimImageEditScript& script) {
    scripts_.push_back(script);
}

SimImageEditScript SimEditorServices::NextScript() {
    if (scripts_.empty()) {
        SimImageEditScript cancel;
        // A script's default answer is 1, so cancelling has to be set explicitly.
        cancel.answer = 0;
        return cancel;
    }
    SimImageEditScript script = scripts_.front();
    scripts_.pop_front();
    return script;
}

void SimEditorServices::RefuseEnumerationAt(int32_t refuseAt, int32_t refusal) {
    refuseAt_ = refuseAt;
    refusal_ = refusal;
}

Host::EnumElementFunction SimEditorServices::EnumerateFunction() {
    return &SimEnumerate;
}

Host::EnumElementFunction SimEditorServices::UndoFunction() {
    return &SimUndo;
}
