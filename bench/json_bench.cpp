// Parse + free throughput of the JSON reader against RapidJSON (DOM, comments and
// trailing commas allowed) and nlohmann-json (comments ignored), with the number of
// allocations each makes, on the public benchmark files and the module's definition.
//
//   json_bench [DATA_DIR] [DEFINITION]
//
// DATA_DIR defaults to ../shared/bench-data beside the repository (the corpus files
// missing there are skipped and named), DEFINITION to extensions/quillmoth/Quillmoth.json. Each figure is the median of several timed repetitions.
#include "bench/read_file.h"
#include "framework/json/json.h"

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Allocation counting: this executable wraps the C allocator (operator new reaches it too).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}
static long allocationCount = 0;
extern "C" void* malloc(size_t size) {
    ++allocationCount;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    ++allocationCount;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) {
    ++allocationCount;
    return __libc_realloc(p, size);
}
extern "C" void free(void* p) {
    __libc_free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Input {
    std::string name;
    std::string text;
};

struct Measure {
    double megabytesPerSecond = 0;
    long allocations = 0;
    bool ok = false;
};

struct Parser {
    const char* name;
    std::function<bool(const std::string&)> parse; // parses and frees; answers success
};

// The parsers take turns in short blocks of repetitions, so a change in the machine's
// load hits them alike while each mostly meets the heap as its own previous parse left
// it; each answers the median of its repetitions.
std::vector<Measure> Compare(const std::string& text, const std::vector<Parser>& parsers) {
    std::vector<Measure> measures(parsers.size());
    std::vector<std::vector<double>> seconds(parsers.size());
    for (size_t i = 0; i < parsers.size(); ++i) {
        const long before = allocationCount;
        measures[i].ok = parsers[i].parse(text); // warm-up, and one parse's allocations
        measures[i].allocations = allocationCount - before;
    }
    const Clock::time_point start = Clock::now();
    for (int round = 0;
         round < 15 || (round < 400 && Clock::now() - start < std::chrono::seconds(2)); ++round) {
        for (size_t i = 0; i < parsers.size(); ++i) {
            for (int repetition = 0; repetition < 5; ++repetition) {
                const Clock::time_point t0 = Clock::now();
                parsers[i].parse(text);
                seconds[i].push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            }
        }
    }
    for (size_t i = 0; i < parsers.size(); ++i) {
        std::sort(seconds[i].begin(), seconds[i].end());
        const double median = seconds[i][seconds[i].size() / 2];
        measures[i].megabytesPerSecond = static_cast<double>(text.size()) / median / 1e6;
    }
    return measures;
}

bool Ours(const std::string& text) {
    char error[128];
    Kestrune::json_value* root =
        Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
    if (root == nullptr) std::fprintf(stderr, "  ours: %s\n", error);
    Kestrune::FreeJSON(root);
    return root != nullptr;
}

bool Rapid(const std::string& text) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
        text.c_str(), text.size());
    return !document.HasParseError();
}

bool Nlohmann(const std::string& text) {
    nlohmann::json document =
        nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    return !document.is_discarded();
}

} // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : KESTRUNE_SOURCE_DIR "/../shared/bench-data";
    const std::string definition =
        argc > 2 ? argv[2] : KESTRUNE_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json";

    // The public corpus is not part of the repository: without it the definition is
    // still measured, and the note says what is missing and where it was looked for.
    std::vector<Input> inputs;
    std::string skipped;
    for (const char* name : {"twitter.json", "citm_catalog.json", "canada.json"}) {
        Input input{name, {}};
        if (ReadFile(dataDir + "/" + name, input.text))
            inputs.push_back(input);
        else
            skipped += std::string(skipped.empty() ? "" : ", ") + name;
    }
    Input def{"definition", {}};
    if (!ReadFile(definition, def.text)) {
        std::fprintf(stderr, "json_bench: cannot read %s\n", definition.c_str());
        return 1;
    }
    inputs.push_back(def);

    if (!skipped.empty())
        std::printf("Skipped %s: not found in %s\n"
                    "  (the public JSON corpus of nativejson-benchmark: put the files there, "
                    "or name their folder: ./run bench DIR)\n\n",
                    skipped.c_str(), dataDir.c_str());
    std::printf(
        "Parse + free, MB/s (10^6 bytes), median of repetitions; allocations per parse\n\n");
    std::printf("%-18s %9s | %8s %8s %8s | %6s %6s | %9s %9s %9s\n", "input", "bytes", "ours",
                "rapid", "nlohmann", "ours/r", "nloh/r", "alloc.our", "alloc.rap", "alloc.nlo");
    bool allOk = true;
    const std::vector<Parser> parsers = {{"ours", Ours}, {"rapid", Rapid}, {"nlohmann", Nlohmann}};
    for (const Input& input : inputs) {
        const std::vector<Measure> measures = Compare(input.text, parsers);
        const Measure& ours = measures[0];
        const Measure& rapid = measures[1];
        const Measure& nlohmann = measures[2];
        allOk = allOk && ours.ok && rapid.ok && nlohmann.ok;
        const double base = rapid.megabytesPerSecond > 0 ? rapid.megabytesPerSecond : 1;
        std::printf("%-18s %9zu | %8.1f %8.1f %8.1f | %6.2f %6.2f | %9ld %9ld %9ld\n",
                    input.name.c_str(), input.text.size(), ours.megabytesPerSecond,
                    rapid.megabytesPerSecond, nlohmann.megabytesPerSecond,
                    ours.megabytesPerSecond / base, nlohmann.megabytesPerSecond / base,
                    ours.allocations, rapid.allocations, nlohmann.allocations);
    }
    if (!allOk) std::fprintf(stderr, "json_bench: a parser failed on an input\n");
    return allOk ? 0 : 1;
}
