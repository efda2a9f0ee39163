// Dispatch benchmark: the cost of a call through the host's table (entry, parameter
// reads, linked wrapper, result flags) beside a direct call of the same member function
// in the same run, and the heap allocations made on each dispatch path, counted by the
// replaced global allocator below.
//
// The clipboard Extension answers the integer expression, the text expression and the
// action with two direct parameters; an action with three integer parameters (which the
// host reads one by one) is added to the definition for this program and linked by a
// subclass. The host here is a minimal one: its string space is a ring buffer, so what
// is counted is the module's own allocations only.
#include "extensions/quillmoth/extension.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "platform/sim/sim_control.h"
#include "read_file.h"
#include "simhost/module_exports.h"
#include "simhost/sim_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// ---------------------------------------------------------------------------------
// Counting allocator
// ---------------------------------------------------------------------------------

namespace {
unsigned long long allocations = 0;
}

void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// ---------------------------------------------------------------------------------
// A minimal run-time host
// ---------------------------------------------------------------------------------

alignas(4) char16_t stringSpace[1 << 16];
size_t stringNext = 0;

void* KESTRUNE_STDCALL AllocateString(Host::RunData*, int32_t, int32_t bytes) {
    const size_t units = (size_t(bytes) + 1) / 2;
    if (stringNext + units > sizeof stringSpace / 2) stringNext = 0;
    void* block = &stringSpace[stringNext];
    stringNext += units;
    return block;
}

int32_t KESTRUNE_STDCALL GetParameter(Host::RunData*, int32_t, int32_t) {
    return 7;
}

int32_t KESTRUNE_STDCALL NoExpressionParameter(Host::RunData*, int32_t, int32_t) {
    return 0;
}

constexpr int32_t kIntegerExpression = 19; // TAG_ErrSecurity(
constexpr int32_t kTextExpression = 6;     // PermissionReadState$(
constexpr int32_t kDirectAction = 3;       // Enable Paste Capture: a text and an integer
constexpr int32_t kReadAction = 12;        // added below: three integers

volatile int32_t sink = 0;

// The floor of any path through a table: a host's call of an empty entry through a
// function pointer it cannot see into.
__attribute__((noinline)) int32_t KESTRUNE_STDCALL EmptyEntry(Host::RunData*, int32_t) {
    return 3;
}
Host::ExpressionFunction volatile emptyEntry = &EmptyEntry;

class BenchExtension : public Extension {
  public:
    explicit BenchExtension(Host::RunData* rd) : Extension(rd, nullptr, nullptr) {
        LinkAction(kReadAction, &BenchExtension::ThreeIntegers);
    }
    __attribute__((noinline)) void ThreeIntegers(int32_t a, int32_t b, int32_t c) {
        sink = a + b + c;
    }
};

// The shipped definition with one more action of three integer parameters.
bool BenchDefinition(std::string& definition) {
    if (!ReadFile(KESTRUNE_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json", definition)) return false;
    const std::string last = "[[\"Time\", \"Operation Timeout\"]] }";
    const size_t at = definition.find(last);
    if (at == std::string::npos) return false;
    definition.insert(at + last.size(),
                      ",\n{ \"Title\": \"Three %0 %1 %2\", \"Parameters\": [[\"Integer\", \"a\"], "
                      "[\"Integer\", \"b\"], [\"Integer\", \"c\"]] }");
    return true;
}

// ---------------------------------------------------------------------------------
// Timing
// ---------------------------------------------------------------------------------

constexpr int kCalls = 2000000;
constexpr int kRounds = 15;

struct Measure {
    double nsPerCall = 1e30; // the best round
    unsigned long long allocations = 0;
};

template <typename Call> void Round(Call& call, Measure& measure) {
    const unsigned long long before = allocations;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        call();
    const auto end = std::chrono::steady_clock::now();
    measure.allocations += allocations - before;
    const double ns = std::chrono::duration<double, std::nano>(end - start).count() / kCalls;
    measure.nsPerCall = std::min(measure.nsPerCall, ns);
}

struct Pair {
    Measure table;
    Measure direct;
};

// The two calls take turns round by round, so that a busy machine slows both alike.
template <typename Table, typename Direct> Pair Time(Table table, Direct direct) {
    Pair pair;
    for (int i = 0; i < kCalls / 10; ++i) { // warm up
        table();
        direct();
    }
    for (int round = 0; round < kRounds; ++round) {
        Round(table, pair.table);
        Round(direct, pair.direct);
    }
    return pair;
}

} // namespace

int main() {
    std::string definition;
    if (!BenchDefinition(definition)) {
        std::fprintf(stderr, "dispatch_bench: cannot read extensions/quillmoth/Quillmoth.json\n");
        return 1;
    }
    Sim::Reset();
    Sim::SetFile("C:\\Fusion\\Extensions\\Unicode\\Quillmoth.json", definition);
    SimHostOptions options;
    options.mode = SimHostMode::BuiltApp;
    SimHost host(options);
    ModuleExports module;
    if (!SimHostLinkedModule || !module.Load(ModuleExports::DefaultPath()) ||
        module.Initialize(host.Record(), host.QuietFlag()) != 0) {
        std::fprintf(stderr, "dispatch_bench: the module did not initialise\n");
        return 1;
    }
    Host::RunObjectInfo info{};
    module.GetRunObjectInfos(host.Record(), &info);

    Host::RunFunctions functions{};
    functions.AllocateString = &AllocateString;
    functions.GetParameter = &GetParameter;
    functions.GetFirstExpressionParameter = &NoExpressionParameter;
    functions.GetNextExpressionParameter = &NoExpressionParameter;
    static Host::RunHeader header{};
    header.Main = host.Record();
    header.Functions = &functions;
    static Host::RunData rd{};
    rd.Header = &header;
    rd.ObjectFlags = info.ObjectFlags;

    // The object as CreateRunObject would make it, with the bench action linked too.
    BenchExtension extension(&rd);
    rd.Extension = static_cast<Tarn::ExtensionBase*>(&extension);
    extension.Runtime.Selection.Owner = &extension;
    if (!Sim::Boxes().empty()) {
        std::fprintf(stderr, "dispatch_bench: the module showed a box while linking\n");
        return 1;
    }

    const char16_t* elementId = u"paste-target";
    const int32_t elementValue = int32_t(reinterpret_cast<intptr_t>(elementId));
    // Each path through the host's table, then the direct call of the same function.
    auto integerTable = [&] {
        rd.CalledId = kIntegerExpression;
        sink = info.Expressions[kIntegerExpression](&rd, 0);
    };
    auto integerDirect = [&] { sink = extension.TagErrSecurity(); };
    auto textTable = [&] {
        rd.CalledId = kTextExpression;
        sink = info.Expressions[kTextExpression](&rd, 0);
    };
    auto textDirect = [&] {
        sink = int32_t(reinterpret_cast<intptr_t>(extension.PermissionReadState()));
    };
    auto directActionTable = [&] {
        rd.CalledId = kDirectAction;
        info.Actions[kDirectAction](&rd, elementValue, 1);
    };
    auto directActionDirect = [&] { extension.EnablePasteCapture(elementId, 1); };
    auto readActionTable = [&] {
        rd.CalledId = kReadAction;
        info.Actions[kReadAction](&rd, 0, 0);
    };
    auto readActionDirect = [&] { extension.ThreeIntegers(7, 7, 7); };

    struct Row {
        const char* name;
        Pair measured;
    };
    const Row rows[] = {
        {"integer expression  TAG_ErrSecurity(", Time(integerTable, integerDirect)},
        {"text expression     PermissionReadState$(", Time(textTable, textDirect)},
        {"action, 2 direct    Enable Paste Capture", Time(directActionTable, directActionDirect)},
        {"action, 3 read      (bench) three integers", Time(readActionTable, readActionDirect)},
    };

    if (!Sim::Boxes().empty()) {
        std::fprintf(stderr, "dispatch_bench: a dispatch showed a box; the numbers are void\n");
        return 1;
    }
    std::printf("Dispatch through the host's table vs a direct call of the same member function\n");
    std::printf("(%d calls per round, best of %d rounds taken in turn; allocations counted over\n"
                "all rounds of the table's path)\n\n",
                kCalls, kRounds);
    std::printf("  %-44s %10s %10s %7s %12s\n", "path", "table ns", "direct ns", "ratio",
                "allocations");
    bool allocationFree = true;
    for (const Row& row : rows) {
        const Measure& table = row.measured.table;
        const Measure& direct = row.measured.direct;
        std::printf("  %-44s %10.2f %10.2f %6.2fx %12llu\n", row.name, table.nsPerCall,
                    direct.nsPerCall, table.nsPerCall / direct.nsPerCall, table.allocations);
        allocationFree = allocationFree && table.allocations == 0;
    }
    const Pair floor =
        Time([&] { sink = emptyEntry(&rd, 0); }, [&] { sink = extension.TagErrSecurity(); });
    std::printf("\n  for reference: the host's call of an empty entry through a table: %.2f ns "
                "(%.2fx the direct call)\n",
                floor.table.nsPerCall, floor.table.nsPerCall / floor.direct.nsPerCall);
    const double integerRatio =
        rows[0].measured.table.nsPerCall / rows[0].measured.direct.nsPerCall;
    std::printf("  goal: integer expression within 2x of the direct call: %s (%.2fx)\n",
                integerRatio <= 2.0 ? "met" : "NOT met", integerRatio);
    std::printf("  goal: no heap allocation on any dispatch path: %s\n",
                allocationFree ? "met" : "NOT met");
    module.Free(host.Record());
    return 0;
}
