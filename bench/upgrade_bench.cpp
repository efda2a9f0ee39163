// Upgrade benchmark: UpdateEditStructure on objects of 10, 100 and 1,000 properties whose
// definition renamed half of them (with "OldTitle") and reversed their order, beside
// creating the same objects fresh (BuildEditData without old data), in one run.
// Goals: the upgrade within 3x of creation at 1,000 properties, and near-linear growth
// (well under 100x from 100 to 1,000 properties).
#include "framework/base/module_state.h"
#include "framework/base/paths.h"
#include "framework/definition/language.h"
#include "framework/definition/language_testing.h"
#include "framework/definition/sdk.h"
#include "framework/json/json.h"
#include "framework/properties/build_editdata.h"
#include "framework/properties/property_definitions.h"
#include "host/exports.h"
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kestrune;

namespace {

// Property picks from these by i % 8, so an odd i gets a type at an odd place. Definition renames
// the odd ones, which leaves the renamed half made of strings, spins, combo boxes and floats.
const char* const kTypes[] = {"Editbox Number", "Editbox String", "Checkbox", "Edit spin",
                              "Size",           "Combo Box",      "Color",    "Editbox Float"};

// The type and the defaults depend on i alone, so property i is the same in the old and the new
// definition except for its title. Renamed, i = 9 gives an "Editbox String" titled "Renamed 9"
// with OldTitle "Property 9" and the default "text 9".
std::string Property(uint32_t i, bool renamed) {
    const std::string type = kTypes[i % 8];
    std::string p = "{\"Type\": \"" + type + "\", \"Title\": \"" +
                    (renamed ? "Renamed " : "Property ") + std::to_string(i) + "\"";
    // Must spell the title exactly as the unrenamed branch above does, since it is the new
    // definition's only mention of the old name.
    if (renamed) p += ", \"OldTitle\": \"Property " + std::to_string(i) + "\"";
    if (type == "Editbox Number" || type == "Edit spin" || type == "Color")
        p += ", \"DefaultState\": " + std::to_string(i);
    if (type == "Editbox String") p += ", \"DefaultState\": \"text " + std::to_string(i) + "\"";
    if (type == "Checkbox") p += ", \"DefaultState\": true";
    if (type == "Size") p += ", \"DefaultState\": [640, 480]";
    if (type == "Combo Box") p += ", \"Items\": [\"one\", \"two\"], \"DefaultState\": \"two\"";
    if (type == "Editbox Float") p += ", \"DefaultState\": 2.5";
    if (i % 5 == 0) p += ", \"CheckboxDefaultState\": false";
    return p + "}";
}

// The old list in order; the new one reversed, every other property renamed.
std::string Definition(uint32_t count, bool changed) {
    std::string out = "[";
    for (uint32_t k = 0; k < count; ++k) {
        // With count 10, k = 0 gives i = 9 and k = 9 gives i = 0. k stays below count, so the
        // unsigned subtraction cannot wrap.
        const uint32_t i = changed ? count - 1 - k : k;
        out += (k ? "," : "") + Property(i, changed && i % 2 == 1);
    }
    return out + "]";
}

// Makes one definition the current one for as long as the object lives. SDKPointer is global and
// the destructor sets it to null, so two of these must not overlap: the older one's end would take
// the pointer away from the newer.
struct Framework {
    std::unique_ptr<Tarn::SDK> sdk;
    explicit Framework(const std::string& properties) {
        const std::string text =
            "{\"Identifier\": \"QMTH\", \"UK English\": {\"About\": {\"Name\": "
            "\"Q\"}, \"Properties\": " +
            properties + "}}";
        char error[256];
        json_value* root = ParseJSON(text.c_str(), text.size(), error, sizeof error);
        if (!root) {
            std::fprintf(stderr, "upgrade_bench: %s\n", error);
            std::exit(1);
        }
        sdk.reset(new Tarn::SDK(root));
        Tarn::SDKPointer = sdk.get();
        // BuildPropertyDefinitions takes no argument and works from global state, so the pointer
        // is set and the cache emptied before it runs.
        ResetLanguageCache();
        BuildPropertyDefinitions();
    }
    ~Framework() {
        // Cleared before the SDK is deleted, so the global never points at a destroyed object.
        Tarn::SDKPointer = nullptr;
        sdk.reset();
        ResetLanguageCache();
    }
};

// Copies a block out and frees it, so the handle is dead afterwards. The block's first four bytes
// are its whole size, little-endian and counting themselves: 6E 00 00 00 copies 110 bytes.
std::vector<uint8_t> Take(void* handle) {
    const uint8_t* p = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
    std::vector<uint8_t> out(p, p + (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24));
    Os::GlobalUnlockBlock(handle);
    Os::GlobalFreeBlock(handle);
    return out;
}

// Median time of one call in microseconds, over at least 15 calls and 0.3 s.
template <typename F> double Median(F call) {
    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    // Goes on while either minimum is unmet: a 1 ms call runs about 300 times, a 50 ms call 15
    // times.
    while (times.size() < 15 ||
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
        const auto t0 = std::chrono::steady_clock::now();
        call();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    Sim::Reset();
    // No host loads a module here, so the handle and the run mode are set by hand before the first
    // framework call.
    ModuleHandle = Sim::kModule;
    RunMode = RunModes::Editor;
    std::printf("%-11s %10s %14s %14s %8s\n", "properties", "EDITDATA", "create (us)",
                "upgrade (us)", "ratio");
    double upgrade100 = 0, upgrade1000 = 0, ratio1000 = 0;
    for (uint32_t count : {10u, 100u, 1000u}) {
        std::vector<uint8_t> old;
        {
            // The inner block ends the old definition before the new one is installed; the bytes
            // in old are a copy and outlive it.
            Framework before(Definition(count, false));
            old = Take(Properties::BuildEditData(nullptr));
        }
        old[8] = 1; // written by an older build
        Framework after(Definition(count, true));
        Host::MainRecord record{};
        record.Marker = 1;

        size_t size = 0;
        // Both timed calls include Take, so copying and freeing the result weigh on each side of
        // the ratio.
        const double create = Median([&] {
            void* handle = Properties::BuildEditData(&record);
            size = Take(handle).size();
        });
        std::vector<uint8_t> copy;
        size_t upgradedSize = 0;
        const double upgrade = Median([&] {
            // Each run starts from the untouched old bytes, as the upgrade gets a writable
            // pointer. The copy is part of the measured time.
            copy = old;
            void* handle = UpdateEditStructure(&record, copy.data());
            if (!handle) {
                std::fprintf(stderr, "upgrade_bench: the upgrade answered null\n");
                std::exit(1);
            }
            upgradedSize = Take(handle).size();
        });
        // Property i has the same default in both definitions, so an upgrade that carried the
        // values over ends at the size of a fresh object. Another size or a message box means the
        // time measured was not that of a full upgrade.
        if (upgradedSize != size || !Sim::Boxes().empty()) {
            std::fprintf(stderr, "upgrade_bench: the upgrade reset properties (%zu boxes)\n",
                         Sim::Boxes().size());
            std::exit(1);
        }
        std::printf("%-11u %10zu %14.1f %14.1f %7.2fx\n", count, size, create, upgrade,
                    upgrade / create);
        if (count == 100) upgrade100 = upgrade;
        if (count == 1000) {
            upgrade1000 = upgrade;
            ratio1000 = upgrade / create;
        }
    }
    // Ten times the properties take about 10x the time if growth is linear and 100x if it is
    // quadratic; the cut below is at 30x.
    const double growth = upgrade1000 / upgrade100;
    std::printf("\nupgrade / create at 1,000 properties: %.2fx (goal: within 3x) %s\n", ratio1000,
                ratio1000 <= 3.0 ? "met" : "MISSED");
    std::printf("upgrade time from 100 to 1,000 properties: %.1fx (goal: well under 100x) %s\n",
                growth, growth < 30.0 ? "met" : "MISSED");
    // A missed goal is only printed. The status is 1 when a definition does not parse or an
    // upgrade fails its checks.
    return 0;
}
