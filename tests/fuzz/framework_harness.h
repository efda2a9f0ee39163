// What the harnesses that fuzz the whole framework share: an invariant check that aborts,
// a reader of the input's bytes, and the framework loaded with a definition. Each harness
// defines kHarnessName, the name its findings are reported under.
#pragma once

#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/definition/language.h"
#include "framework/definition/language_testing.h"
#include "framework/properties/property_definitions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

} // namespace FuzzHarness
