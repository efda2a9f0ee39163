// The editor's load of the module: Initialize to Free in editor mode on the embedded
// definition (update check off), each load in a fresh process as the editor's is, beside
// the parse of that definition alone (first in a fresh process too, and repeated), in the
// same run.
//
//   load_bench [LOADS]      LOADS: how many loads to time (default 41)
//   load_bench --once       one load in this process, untimed (for callgrind)
//
// Each figure is the median of its repetitions.
#include "framework/json/json.h"
#include "simhost/module_exports.h"
#include "simhost/module_staging.h"
#include "simhost/sim_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern const unsigned char EmbeddedDefinition[];
extern const unsigned int EmbeddedDefinitionSize;

namespace {

using Clock = std::chrono::steady_clock;

// One editor load: answers its seconds, or a negative value when it failed.
double LoadOnce() {
    SimHost host; // editor mode
    ModuleExports module;
    StagedModule staged;
    std::string error;
    const std::u16string path = staged.Stage(
        ModuleExports::DefaultPath(), {{u"..\\Kestrune.ini", "DisableUpdateCheckFor=*\n"}}, error);
    if (path.empty() || !module.Load(path)) return -1;
    const Clock::time_point start = Clock::now();
    const int32_t result = module.Initialize(host.Record(), host.QuietFlag());
    if (module.Free) module.Free(host.Record());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result == 0 ? seconds : -1;
}

// measure() in a child process, as the first thing that process does (the module is
// built once per process, and a first run meets cold caches as the editor's does); its
// seconds come back through a pipe.
double InChild(double (*measure)()) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const double seconds = measure();
        const ssize_t written = write(pipeEnds[1], &seconds, sizeof seconds);
        _exit(written == sizeof seconds ? 0 : 1);
    }
    close(pipeEnds[1]);
    double seconds = -1;
    if (child < 0 || read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return seconds;
}

double ParseOnce(const std::string& text) {
    char error[128];
    const Clock::time_point start = Clock::now();
    Kestrune::json_value* root =
        Kestrune::ParseJSON(text.c_str(), text.size(), error, sizeof error);
    Kestrune::FreeJSON(root);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return root ? seconds : -1;
}

double ParseEmbedded() {
    return ParseOnce(
        std::string(reinterpret_cast<const char*>(EmbeddedDefinition), EmbeddedDefinitionSize));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return LoadOnce() < 0 ? 1 : 0;
    const int loads = argc > 1 ? std::atoi(argv[1]) : 41;
    if (loads < 1) {
        std::fprintf(stderr, "usage: load_bench [LOADS] | --once\n");
        return 2;
    }
    const std::string definition(reinterpret_cast<const char*>(EmbeddedDefinition),
                                 EmbeddedDefinitionSize);

    // The three take turns, so a change in the machine's load hits them alike.
    std::vector<double> loadTimes, firstParseTimes, parseTimes;
    for (int i = 0; i < loads; ++i) {
        const double load = InChild(&LoadOnce);
        const double firstParse = InChild(&ParseEmbedded);
        if (load < 0 || firstParse < 0) {
            std::fprintf(stderr, "load_bench: the module did not load\n");
            return 1;
        }
        loadTimes.push_back(load);
        firstParseTimes.push_back(firstParse);
        ParseOnce(definition); // warms the caches again after the children
        for (int k = 0; k < 20; ++k) {
            const double parse = ParseOnce(definition);
            if (parse < 0) {
                std::fprintf(stderr, "load_bench: the definition did not parse\n");
                return 1;
            }
            parseTimes.push_back(parse);
        }
    }
    const double load = Median(loadTimes), firstParse = Median(firstParseTimes),
                 parse = Median(parseTimes);
    std::printf("Editor load of the module, embedded definition (%u bytes), update check off;\n"
                "medians of %d runs, each load and first parse in a new process, and of %zu\n"
                "repeated parses; microseconds\n\n",
                EmbeddedDefinitionSize, loads, parseTimes.size());
    std::printf("%-50s %9.1f\n", "Initialize to Free (editor mode, new process)", load * 1e6);
    std::printf("%-50s %9.1f   (%.0f%% of the load)\n",
                "  the definition's parse + free, new process", firstParse * 1e6,
                load > 0 ? 100.0 * firstParse / load : 0.0);
    std::printf("%-50s %9.1f\n", "  the rest", (load - firstParse) * 1e6);
    std::printf("%-50s %9.1f\n", "the parse + free repeated (warm caches)", parse * 1e6);
    return 0;
}
