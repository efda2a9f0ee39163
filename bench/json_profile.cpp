// A fixed amount of JSON reader work for instruction-count profiles: every input parsed
// and freed a set number of times, in the order json_bench uses, with no timing loop.
//
//   json_profile [TIMES [FILE...]]     (bench/json_callgrind.sh runs it under callgrind)
//
// TIMES defaults to 3, the files to json_bench's four inputs.
#include "bench/read_file.h"
#include "framework/json/json.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int times = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string data = KESTRUNE_SOURCE_DIR "/../shared/bench-data/";
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i)
        paths.push_back(argv[i]);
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
            char error[128];
            Kestrune::json_value* root =
                Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
            if (root == nullptr) {
                std::fprintf(stderr, "json_profile: %s: %s\n", path.c_str(), error);
                return 1;
            }
            Kestrune::FreeJSON(root);
        }
    }
    return 0;
}
