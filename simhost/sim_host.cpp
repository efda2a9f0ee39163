// The simulated host's main record and services.
#include "simhost/sim_host.h"

#include "framework/properties/editdata_format.h"
#include "platform/os.h"

#include <cstdlib>
#include <cstring>

namespace {

// Plays the host to a module: fills the main record, answers its version and call-function
// services, and owns the EDITDATA blocks. The two services are plain functions that reach the
// newest SimHost through gCurrent, so nested hosts must be destroyed in reverse order. Calls are
// logged and then answered from the options, except reallocation, which really moves the block and
// remembers where it went. PrepareOs is a separate step that may change Wine's registry; the
// destructor undoes that change and frees the remaining blocks.
SimHost* gCurrent = nullptr;

// The registry key the module reads the editor's language from, for a version word.
const char* LanguageKey(uint32_t versionWord) {
    // Only the masked bits choose the key; the rest of the version word does not matter.
    return (versionWord & Host::kVersionDeveloperMask) == Host::kVersionDeveloperEdition
               ? "Software\\Clickteam\\Fusion Developer 2.5\\General"
               : "Software\\Clickteam\\Fusion 2.5\\General";
}

// Runs Wine's reg.exe on the editor's language value: "add" with a value, else "delete".
bool WineRegistryLanguage(uint32_t versionWord, const std::string* value) {
    // The /f switch stops reg from asking for confirmation, which would leave the call waiting for
    // input.
    std::string command = std::string("reg ") + (value ? "add" : "delete") + " \"HKCU\\" +
                          LanguageKey(versionWord) + "\" /v language /f";
    // The value goes into the command line unquoted, so callers pass plain numbers only.
    if (value) command += " /t REG_SZ /d " + *value;
    return std::system((command + " >nul 2>&1").c_str()) == 0;
}

bool RunningUnderWine() {
    Os::Module* ntdll = Os::LoadedModule(u"ntdll.dll");
    // Wine's ntdll exports this function and that of Windows does not.
    return ntdll && Os::ModuleExports(ntdll, "wine_get_version");
}

} // namespace

uint32_t KESTRUNE_STDCALL SimHostGetVersion() {
    if (!gCurrent) return 0;
    // Version queries have their own counter and do not appear among the logged calls.
    ++gCurrent->versionCalls_;
    return gCurrent->options_.versionWord;
}

intptr_t KESTRUNE_STDCALL SimHostCallFunction(void* edPtr, int32_t function, intptr_t a, intptr_t b,
                                              intptr_t c) {
    return gCurrent ? gCurrent->Call(edPtr, function, a, b, c) : 0;
}

SimHost::SimHost(const SimHostOptions& options) : options_(options) {
    const bool editor = options.mode == SimHostMode::Editor;
    // The quiet load comes from the editor too, but before any window exists.
    record_.Instance = kSimHostInstance;
    // Outside editor mode the application and both windows are null.
    record_.Application = editor ? application_ : nullptr;
    record_.MainWindow = editor ? kSimHostMainWindow : nullptr;
    record_.EditorWindow = editor ? kSimHostEditorWindow : nullptr;
    record_.GetVersion = options.versionFunction ? &SimHostGetVersion : nullptr;
    record_.CallFunction = &SimHostCallFunction;
    // Both image editors stay null until a SimEditorServices installs its own.
    record_.EditImage = nullptr;
    record_.EditImageList = nullptr;
    record_.ImageFilterService = options.imageFilterService ? &filterService_ : nullptr;
    record_.Marker = options.marker;
    previous_ = gCurrent;
    gCurrent = this;
}

SimHost::~SimHost() {
    if (gCurrent == this) gCurrent = previous_;
    // Blocks that were reallocated or freed have already left this map, so nothing is freed twice.
    for (auto& block : editData_)
        std::free(block.first);
    // Writes the earlier value back if there was one; otherwise deletes the value, as none existed
    // before.
    if (wroteWineLanguage_)
        WineRegistryLanguage(options_.versionWord, hadWineLanguage_ ? &oldWineLanguage_ : nullptr);
}

SimHost* SimHost::Current() {
    return gCurrent;
}

std::string SimHost::PrepareOs() {
    std::string note;
    if (options_.languageId != 0) {
        // A linked platform takes the language directly, so the registry is neither read nor
        // written.
        if (gLinkedPlatform && gLinkedPlatform->setEditorLanguage) {
            gLinkedPlatform->setEditorLanguage(options_.versionWord, options_.languageId);
        } else if (RunningUnderWine()) {
            // Wine's own registry of this prefix; the real editor's setting is never touched.
            std::u16string key;
            for (const char* c = LanguageKey(options_.versionWord); *c; ++c)
                key += char16_t(*c);
            char16_t old[64] = {};
            hadWineLanguage_ = Os::ReadRegistryText(key.c_str(), u"language", old, 64) == 0;
            bool restorable = true;
            for (const char16_t* c = old; hadWineLanguage_ && *c; ++c) {
                // The old value must be able to go back through the unquoted command line, so only
                // digits qualify: "1033" can be restored, "en" cannot. In the second case nothing
                // is written, and the destructor has nothing to undo.
                restorable = restorable && *c >= u'0' && *c <= u'9';
                oldWineLanguage_ += char(*c);
            }
            const std::string value = std::to_string(options_.languageId);
            if (!restorable)
                note += "the prefix has a language value that could not be put back; left alone; ";
            else if (WineRegistryLanguage(options_.versionWord, &value))
                wroteWineLanguage_ = true;
            else
                note += "could not write the editor's language to the registry; ";
        } else {
            note += "the language is the installed editor's own on Windows; ";
        }
    }
    if (options_.mode == SimHostMode::RunEngine) {
        if (gLinkedPlatform && gLinkedPlatform->prepareRunEngine)
            gLinkedPlatform->prepareRunEngine(options_.unicode);
        else
            note += "the run engine needs the module in an installation's Extensions folder "
                    "and this program as its Data\\Runtime\\edrt.exe; ";
    }
    // Each note ends in a semicolon and a space; the last pair is cut off.
    if (!note.empty()) note.resize(note.size() - 2);
    return note;
}

int32_t SimHost::CallCount(int32_t function) const {
    int32_t count = 0;
    for (const SimHostCall& call : calls_)
        count += call.function == function ? 1 : 0;
    return count;
}

void SimHost::ClearCalls() {
    // Only the logs are emptied; the inserted properties and the EDITDATA blocks stay.
    calls_.clear();
    versionCalls_ = 0;
}

intptr_t SimHost::Call(void* edPtr, int32_t function, intptr_t a, intptr_t b, intptr_t c) {
    // Logged before the switch, so codes without an answer of their own are counted too.
    calls_.push_back(SimHostCall{edPtr, function, a, b, c});
    switch (function) {
    case Host::kCallInsertProperties:
        insertedProperties_ = reinterpret_cast<void*>(a);
        return 0;
    case Host::kCallReallocEditData:
        return reinterpret_cast<intptr_t>(ReallocEditData(reinterpret_cast<void*>(a), b));
    case Host::kCallRunQuery112:
        return options_.answer112;
    case Host::kCallIsUnicode:
        return options_.unicode ? 1 : 0;
    default: // 6, 18 and anything else: nothing the module reads
        return 0;
    }
}

void* SimHost::NewEditData(uint32_t size) {
    // A smaller block could not hold the header written below.
    if (size < Kestrune::kEHeaderBytes) return nullptr;
    void* block = std::calloc(1, size);
    if (!block) return nullptr;
    Kestrune::eHeader header;
    header.extSizeBytes = size;
    Kestrune::WriteEHeader(static_cast<uint8_t*>(block), header);
    // The map keeps the real size, which a later reallocation uses to limit its copy whatever the
    // module wrote into the header.
    editData_[block] = size;
    movedEditData_.erase(block); // the address is a live block again
    return block;
}

void* SimHost::CurrentEditData(void* edPtr) const {
    // Follows a chain of moves: after A went to B and B to C, asking for A gives C. No chain is
    // longer than the map, so the bound suffices, and an address that never moved comes back
    // unchanged.
    for (size_t steps = 0; steps < movedEditData_.size(); ++steps) {
        auto found = movedEditData_.find(edPtr);
        if (found == movedEditData_.end()) break;
        edPtr = found->second;
    }
    return edPtr;
}

uint32_t SimHost::EditDataSize(const void* edPtr) const {
    auto found = editData_.find(const_cast<void*>(edPtr));
    // An unknown or already freed block has size 0.
    return found == editData_.end() ? 0 : found->second;
}

void SimHost::FreeEditData(void* edPtr) {
    auto found = editData_.find(edPtr);
    // Blocks this host does not own, null included, are ignored.
    if (found == editData_.end()) return;
    std::free(found->first);
    editData_.erase(found);
}

void* SimHost::ReallocEditData(void* edPtr, intptr_t size) {
    // Only blocks this host handed out can be reallocated: anything else is a module
    // fault, answered as the host's failure.
    auto found = editData_.find(edPtr);
    // The size is compared as a signed number, so a negative one is refused here instead of
    // becoming huge in the cast below.
    if (options_.failEditDataRealloc || found == editData_.end() ||
        size < intptr_t(Kestrune::kEHeaderBytes))
        return nullptr;
    const uint32_t newSize = uint32_t(size);
    // The new block is made while the old one still exists, so the contents can be copied, and a
    // failure leaves the old block untouched.
    void* block = NewEditData(newSize);
    if (!block) return nullptr;
    // As realloc: the contents move, the old block is gone, the header tells the new size.
    std::memcpy(block, edPtr, found->second < newSize ? found->second : newSize);
    // The copy has just overwritten the new header with the old one. Growing from 100 to 160 bytes
    // copies 100, and the header would still say 100 without this line.
    Kestrune::StoreU32(static_cast<uint8_t*>(block) + Kestrune::kExtSizeBytesAt, newSize);
    FreeEditData(edPtr);
    // The old address is no longer read, only kept as a key for CurrentEditData.
    movedEditData_[edPtr] = block;
    return block;
}

Host::Surface* SimHost::EditorSurface() const {
    return Mmfs2_EditorWindowSurface(record_.EditorWindow, 0);
}
