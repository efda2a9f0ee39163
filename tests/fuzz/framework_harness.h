// What the harnesses that fuzz the whole framework share: an invariant check that aborts,
// a reader of the input's bytes, the framework loaded with a definition, and the ways a
// block of EDITDATA is taken, damaged and handed over as the host would. Each harness
// defines kHarnessName, the name its findings are reported under.
#pragma once

#include "framework/definition/language.h"
#include "framework/definition/language_testing.h"
#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/properties/editdata_format.h"
#include "framework/properties/property_definitions.h"
#include "platform/os.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern const char kHarnessName[];

namespace FuzzHarness {

inline void Check(bool promise, const char* what) {
    if (!promise) {
        std::fprintf(stderr, "%s: broken invariant: %s\n", kHarnessName, what);
        std::abort();
    }
}

// The input's bytes in order; zeros once they run out.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// The framework with this definition (which must parse) for as long as it lives: the SDK
// and the property definitions, as the module's load builds them.
struct Framework {
    Tarn::SDK* sdk = nullptr;
    explicit Framework(const std::string& definition) {
        char error[256];
        Kestrune::json_value* root =
            Kestrune::ParseJSON(definition.c_str(), definition.size(), error, sizeof error);
        Check(root != nullptr, "the harness's definition parses");
        sdk = new Tarn::SDK(root);
        Tarn::SDKPointer = sdk;
        Kestrune::ResetLanguageCache();
        Kestrune::BuildPropertyDefinitions();
    }
    ~Framework() {
        Tarn::SDKPointer = nullptr;
        delete sdk;
        Kestrune::ResetLanguageCache();
    }
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;
};

// The bytes of a block the framework made (extSizeBytes of them); the handle is freed.
inline std::vector<uint8_t> TakeBlock(void* handle) {
    const uint8_t* p = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
    Check(p != nullptr, "the block locks");
    std::vector<uint8_t> out(p, p + Kestrune::LoadU32(p));
    Os::GlobalUnlockBlock(handle);
    Os::GlobalFreeBlock(handle);
    return out;
}

// Flips bits at places the input picks; orBits, set in every pattern, make each flip count.
inline void FlipBytes(Input& in, std::vector<uint8_t>& bytes, uint32_t places, uint8_t orBits = 0) {
    for (uint32_t d = 0; d < places && !bytes.empty(); ++d) {
        const uint32_t at = (uint32_t(in.Byte()) << 8 | in.Byte()) % bytes.size();
        bytes[at] ^= uint8_t(in.Byte() | orBits);
    }
}

// Cuts what follows the 20-byte header to a length the input picks; false when there is
// nothing after the header to cut.
inline bool CutShort(Input& in, std::vector<uint8_t>& bytes) {
    if (bytes.size() <= 20) return false;
    bytes.resize(20 + in.Byte() % (bytes.size() - 20));
    return true;
}

// The host hands over a block of extSizeBytes, never shorter than its header.
inline void SizeAsHostBlock(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 20) bytes.resize(20, 0);
    Kestrune::StoreU32(bytes.data(), uint32_t(bytes.size()));
}

} // namespace FuzzHarness
