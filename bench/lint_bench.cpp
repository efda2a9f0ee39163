// Lint against creation: `mfxhost lint` on definitions of 1,000, 4,000 and 10,000
// checkbox properties, beside `mfxhost create` of an object from the same definition,
// each a whole run of the command-line host in a new process (the module is built once
// per process), in one run.
// Goals: 10,000 properties linted in under a second, and linear growth (near 10x from
// 1,000 to 10,000).
//
//   lint_bench [RUNS [MFXHOST]]   RUNS: how many runs of each command to time (default 5);
//                                 MFXHOST: another build of it (default: this build's)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// Past about 1,000 properties the module refuses the list and the object's data passes
// 65,535 bytes: both commands then report errors, which is part of what they time.
std::string CheckboxDefinition(unsigned count) {
    std::string properties;
    for (unsigned i = 0; i < count; ++i)
        properties += std::string(i ? ",\n" : "") + "{\"Type\": \"Checkbox\", \"Title\": \"Check " +
                      std::to_string(i) + "\", \"Info\": \"Box " + std::to_string(i) +
                      ".\", \"DefaultState\": " + (i % 2 ? "true" : "false") + "}";
    return "{\"Identifier\": \"LNTB\", \"UK English\": {\"About\": {\"Name\": \"Lint bench\"},\n"
           "\"Properties\": [\n" +
           properties + "\n]}}\n";
}

// Seconds of one run of the command, its output discarded; negative when it could not
// run or did not finish by itself (exit codes 0 and 1, findings or not, are both fine).
double TimeRun(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "usage: lint_bench [RUNS [MFXHOST]]\n");
        return 2;
    }
    char folder[] = "/tmp/lint_bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string tool = argc > 2 ? argv[2] : MFXHOST_PATH;
    std::printf("mfxhost on checkbox properties: medians of %d runs, each a new process; ms\n\n",
                runs);
    std::printf("%-11s %12s %12s %8s\n", "properties", "create", "lint", "ratio");
    double lint1000 = 0, lint10000 = 0;
    int failed = 0;
    for (unsigned count : {1000u, 4000u, 10000u}) {
        const std::string file = std::string(folder) + "/checks" + std::to_string(count) + ".json";
        const std::string out = std::string(folder) + "/object.bin";
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            const std::string text = CheckboxDefinition(count);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        // The two take turns, so a change in the machine's load hits them alike.
        std::vector<double> creates, lints;
        for (int i = 0; i < runs; ++i) {
            creates.push_back(TimeRun({tool, "create", out, "--definition", file}));
            lints.push_back(TimeRun({tool, "lint", file}));
        }
        std::remove(file.c_str());
        std::remove(out.c_str());
        if (*std::min_element(creates.begin(), creates.end()) < 0 ||
            *std::min_element(lints.begin(), lints.end()) < 0) {
            std::fprintf(stderr, "lint_bench: mfxhost failed on %u properties\n", count);
            ++failed;
            continue;
        }
        const double create = Median(creates), lint = Median(lints);
        if (count == 1000) lint1000 = lint;
        if (count == 10000) lint10000 = lint;
        std::printf("%-11u %12.1f %12.1f %7.2fx\n", count, create * 1e3, lint * 1e3, lint / create);
    }
    rmdir(folder);
    if (lint1000 > 0 && lint10000 > 0)
        std::printf("\nlint from 1,000 to 10,000 properties: %.1fx (goal: near 10x); 10,000 in "
                    "%.0f ms (goal: under 1,000)\n",
                    lint10000 / lint1000, lint10000 * 1e3);
    return failed ? 1 : 0;
}
