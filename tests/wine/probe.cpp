// A stand-in host executable for the Wine tests that need the module in a process of
// their own, under a host path of their choosing (edrt.exe in a run-time folder, a host
// with a definition beside it). The tests copy it where they need it and run it:
//   probe.exe REPORT MODULE VERSIONHEX QUIET UNICODE
// It loads MODULE (with mmfs2.dll beside it), calls Initialize with a host record built
// from the arguments, and writes what the module detected to REPORT as key=value lines.
#include "tests/wine/harness.h"

#include <cstdio>
#include <cwchar>
#include <fstream>

using namespace WineTest;

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: probe REPORT MODULE VERSIONHEX QUIET UNICODE\n");
        return 2;
    }
    const fs::path reportPath = argv[1];
    const bool quiet = std::wcscmp(argv[4], L"1") == 0;
    SimHost host(HostOptions(static_cast<uint32_t>(std::wcstoul(argv[3], nullptr, 16)), quiet,
                             std::wcscmp(argv[5], L"1") == 0));

    std::ofstream out(reportPath, std::ios::binary | std::ios::trunc);
    LoadedModule module{fs::path(argv[2])};
    if (!module.Handle() || !module.api.Initialize) {
        out << "error=module not loaded\n";
        return 3;
    }
    out << "initialize=" << module.api.Initialize(host.Record(), host.QuietFlag()) << "\n";
    const KestruneLoadReport report = module.Report();
    if (report.size) {
        out << "runMode=" << report.runMode << "\n";
        out << "language=" << Utf8(Widen(report.languageCode)) << "\n";
        out << "definition=" << Utf8(Widen(report.definitionPath)) << "\n";
    }
    for (const Box& box : Boxes())
        out << "box=" << Utf8(box.title) << "\n";
    return 0;
}
