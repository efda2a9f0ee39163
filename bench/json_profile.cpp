// A fixed amount of JSON reader work for instruction-count profiles: every input parsed
// and freed a set number of times, in the order json_bench uses, with no timing loop.
// Each parse and free happens in a function of its own (OursOnce, RapidOnce), so that
// callgrind can collect exactly those.
//
//   json_profile [--rapid] [TIMES [FILE...]]   (bench/json_callgrind.sh runs it)
//
// TIMES defaults to 3, the files to json_bench's four inputs. --rapid parses with
// RapidJSON instead (DOM, comments and trailing commas, as json_bench does).
#include "bench/read_file.h"
#include "framework/json/json.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

__attribute__((noinline)) bool OursOnce(const std::string& text, std::string& error) {
    char message[128];
    Kestrune::json_value* root =
        Kestrune::ParseJSON(text.c_str(), text.size(), message, sizeof message);
    if (root == nullptr) {
        error = message;
        return false;
    }
    Kestrune::FreeJSON(root);
    return true;
}

__attribute__((noinline)) bool RapidOnce(const std::string& text, std::string& error) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
        text.c_str(), text.size());
    if (document.HasParseError()) error = "RapidJSON refused it";
    return !document.HasParseError();
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    const bool rapid = argc > arg && std::strcmp(argv[arg], "--rapid") == 0;
    if (rapid) ++arg;
    const int times = argc > arg ? std::atoi(argv[arg++]) : 3;
    const std::string data = KESTRUNE_SOURCE_DIR "/../shared/bench-data/";
    std::vector<std::string> paths;
    for (; arg < argc; ++arg)
        paths.push_back(argv[arg]);
    if (paths.empty())
        paths = {data + "twitter.json", data + "citm_catalog.json", data + "canada.json",
                 KESTRUNE_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json"};
    for (const std::string& path : paths) {
        std::string text;
        if (!ReadFile(path, text)) {
            std::fprintf(stderr, "json_profile: cannot read %s\n", path.c_str());
            return 1;
        }
        // Repeated parses meet the heap as the previous one left it, as in json_bench.
        for (int i = 0; i < times; ++i) {
            std::string error;
            if (!(rapid ? RapidOnce(text, error) : OursOnce(text, error))) {
                std::fprintf(stderr, "json_profile: %s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
        }
    }
    return 0;
}
