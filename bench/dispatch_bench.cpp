// Dispatch benchmark: the cost of a call through the host's table (entry, parameter
// reads, linked call, result flags) beside two references measured in the same run: a
// floor entry, called through a table exactly as the host calls the module's entry, that
// does only what the dispatch rules make unavoidable (the Extension from the run data
// slot, the ID checked against a table, the linked member function loaded and called
// with the values the rules give it, the call's values kept in RunContext and the
// parameter position put back, a text's null check, the result's flag or its low
// 8 bits); and a direct call of the same member function. The heap allocations made on
// each dispatch path are counted by the replaced global allocator below.
//
// The clipboard Extension answers most paths; an action with three integer parameters
// (which the host reads one by one) is added to the definition for this program and
// linked by a subclass. The host here is a minimal one: its string space is a ring
// buffer, so what is counted is the module's own allocations only.
//
//   dispatch_bench                 timings, best of 15 rounds
//   dispatch_bench --loops N       N calls of each path and its floor, in functions of
//                                  their own (Loop_<path>_<table|floor>) for callgrind
#include "extensions/quillmoth/extension.h"
#include "framework/base/module_state.h"
#include "framework/definition/sdk.h"
#include "framework/runtime/link.h"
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
#include <vector>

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
constexpr int32_t kTimeAction = 11;        // Set Operation Timeout: one time parameter
constexpr int32_t kReadAction = 12;        // added below: three integers
constexpr int32_t kCondition = 9;          // Is API Supported: no parameter

volatile int32_t sink = 0;

class BenchExtension : public Extension {
  public:
    explicit BenchExtension(Host::RunData* rd) : Extension(rd, nullptr, nullptr) {}
    __attribute__((noinline)) void ThreeIntegers(int32_t a, int32_t b, int32_t c) {
        sink = a + b + c;
    }
};

// The bench action's facts, as the entry header of a definition with it would give them.
struct ThreeIntegersFacts {
    static constexpr Tarn::EntryFacts facts =
        Tarn::FactsOf(Tarn::LinkKind::Action, {"Integer", "Integer", "Integer"}, "", -1);
};

// The clipboard's links and the bench action's, made as CreateRunObject makes them.
bool LinkBench() {
    std::vector<Tarn::EntryLink> links(Extension::Links.begin(), Extension::Links.end());
    links.push_back(Tarn::Calls::LinkOf<Tarn::LinkKind::Action, &BenchExtension::ThreeIntegers,
                                        ThreeIntegersFacts>(kReadAction));
    return Tarn::LinkExtension(links.data(), links.size()) == 0;
}

// The shipped definition with one more action of three integer parameters.
bool BenchDefinition(std::string& definition) {
    if (!ReadFile(KESTRUNE_SOURCE_DIR "/extensions/quillmoth/Quillmoth.json", definition))
        return false;
    const std::string last = "[[\"Time\", \"Operation Timeout\"]] }";
    const size_t at = definition.find(last);
    if (at == std::string::npos) return false;
    definition.insert(at + last.size(),
                      ",\n{ \"Title\": \"Three %0 %1 %2\", \"Parameters\": [[\"Integer\", \"a\"], "
                      "[\"Integer\", \"b\"], [\"Integer\", \"c\"]] }");
    return true;
}

// The object and the host's view of it, as CreateRunObject and GetRunObjectInfos left them.
Host::RunObjectInfo info{};
Host::RunFunctions functions{};
Host::RunHeader header{};
Host::RunData rd{};
BenchExtension* extension = nullptr;

// ---------------------------------------------------------------------------------
// Floor entries: what no dispatcher can leave out, written by hand for each path. Their
// link tables hold the member functions typed as they are, sized as the module's.
// ---------------------------------------------------------------------------------

constexpr uint32_t kTableSlots = 64;
uint32_t floorActionCount = 0, floorConditionCount = 0, floorExpressionCount = 0;
int32_t (Extension::*floorIntegerLinks[kTableSlots])();
const char16_t* (Extension::*floorTextLinks[kTableSlots])();
void (Extension::*floorTextIntegerLinks[kTableSlots])(const char16_t*, int32_t);
void (Extension::*floorIntegerActionLinks[kTableSlots])(int32_t);
void (BenchExtension::*floorThreeLinks[kTableSlots])(int32_t, int32_t, int32_t);
bool (Extension::*floorConditionLinks[kTableSlots])();

__attribute__((noinline)) void FloorNullText() {
    std::fprintf(stderr, "dispatch_bench: a null text reached the floor\n");
}

inline Extension* FloorExtension(Host::RunData* rd) {
    return static_cast<Extension*>(static_cast<Tarn::ExtensionBase*>(rd->Extension));
}
inline void FloorBeginCall(Extension* self, Host::RunData* rd, int32_t value1, int32_t value2) {
    self->Runtime.param1 = value1;
    self->Runtime.param2 = value2;
    self->Runtime.SavedParamPosition = rd->EventParamPosition;
}

int32_t KESTRUNE_STDCALL FloorIntegerExpression(Host::RunData* rd, int32_t) {
    Extension* self = FloorExtension(rd);
    const uint32_t id = static_cast<uint32_t>(rd->CalledId);
    if (id >= floorExpressionCount) return 0;
    return (self->*floorIntegerLinks[id])();
}

int32_t KESTRUNE_STDCALL FloorTextExpression(Host::RunData* rd, int32_t) {
    Extension* self = FloorExtension(rd);
    const uint32_t id = static_cast<uint32_t>(rd->CalledId);
    if (id >= floorExpressionCount) return 0;
    const char16_t* text = (self->*floorTextLinks[id])();
    rd->ResultFlags |= Host::kResultText;
    return int32_t(reinterpret_cast<intptr_t>(text));
}

int32_t KESTRUNE_STDCALL FloorDirectAction(Host::RunData* rd, int32_t value1, int32_t value2) {
    Extension* self = FloorExtension(rd);
    const uint32_t id = static_cast<uint32_t>(rd->CalledId);
    if (id >= floorActionCount) return 0;
    FloorBeginCall(self, rd, value1, value2);
    if (value1 == 0) {
        FloorNullText();
        return 0;
    }
    rd->EventParamPosition = self->Runtime.SavedParamPosition;
    (self->*floorTextIntegerLinks[id])(reinterpret_cast<const char16_t*>(intptr_t(value1)), value2);
    return 0;
}

int32_t KESTRUNE_STDCALL FloorTimeAction(Host::RunData* rd, int32_t value1, int32_t value2) {
    Extension* self = FloorExtension(rd);
    const uint32_t id = static_cast<uint32_t>(rd->CalledId);
    if (id >= floorActionCount) return 0;
    FloorBeginCall(self, rd, value1, value2);
    rd->EventParamPosition = self->Runtime.SavedParamPosition;
    (self->*floorIntegerActionLinks[id])(value1);
    return 0;
}

int32_t KESTRUNE_STDCALL FloorReadAction(Host::RunData* rd, int32_t value1, int32_t value2) {
    Extension* self = FloorExtension(rd);
    const uint32_t id = static_cast<uint32_t>(rd->CalledId);
    if (id >= floorActionCount) return 0;
    FloorBeginCall(self, rd, value1, value2);
    const Host::GetParameterFunction get = rd->Header->Functions->GetParameter;
    const int32_t a = get(rd, Host::kReadInteger, 0);
    const int32_t b = get(rd, Host::kReadInteger, 0);
    const int32_t c = get(rd, Host::kReadInteger, 0);
    rd->EventParamPosition = self->Runtime.SavedParamPosition;
    (static_cast<BenchExtension*>(self)->*floorThreeLinks[id])(a, b, c);
    return 0;
}

int32_t KESTRUNE_STDCALL FloorCondition(Host::RunData* rd, int32_t value1, int32_t value2) {
    Extension* self = FloorExtension(rd);
    const uint32_t id = static_cast<uint32_t>(rd->CalledId);
    if (id >= floorConditionCount) return 0;
    FloorBeginCall(self, rd, value1, value2);
    return (self->*floorConditionLinks[id])() & 0xFF;
}

// The host's tables of floor entries, one per path.
Host::ExpressionFunction floorIntegerTable[kTableSlots];
Host::ExpressionFunction floorTextTable[kTableSlots];
Host::ActionFunction floorDirectTable[kTableSlots];
Host::ActionFunction floorTimeTable[kTableSlots];
Host::ActionFunction floorReadTable[kTableSlots];
Host::ConditionFunction floorConditionTable[kTableSlots];

void FillFloors() {
    floorActionCount = info.ActionCount;
    floorConditionCount = info.ConditionCount;
    floorExpressionCount = info.ExpressionCount;
    floorIntegerLinks[kIntegerExpression] = &Extension::TagErrSecurity;
    floorTextLinks[kTextExpression] = &Extension::PermissionReadState;
    floorTextIntegerLinks[kDirectAction] = &Extension::EnablePasteCapture;
    floorIntegerActionLinks[kTimeAction] = &Extension::SetOperationTimeout;
    floorThreeLinks[kReadAction] = &BenchExtension::ThreeIntegers;
    floorConditionLinks[kCondition] = &Extension::IsApiSupportedCondition;
    for (uint32_t i = 0; i < kTableSlots; ++i) {
        floorIntegerTable[i] = &FloorIntegerExpression;
        floorTextTable[i] = &FloorTextExpression;
        floorDirectTable[i] = &FloorDirectAction;
        floorTimeTable[i] = &FloorTimeAction;
        floorReadTable[i] = &FloorReadAction;
        floorConditionTable[i] = &FloorCondition;
    }
}

// ---------------------------------------------------------------------------------
// The paths: each through the module's table, the floor's table, and directly
// ---------------------------------------------------------------------------------

const char16_t* const elementId = u"paste-target";

#define BENCH_PATHS(X)                                                                             \
    X(integer, "integer expression  TAG_ErrSecurity(",                                             \
      (rd.CalledId = kIntegerExpression, sink = info.Expressions[kIntegerExpression](&rd, 0)),     \
      (rd.CalledId = kIntegerExpression, sink = floorIntegerTable[kIntegerExpression](&rd, 0)),    \
      (sink = extension->TagErrSecurity()))                                                        \
    X(text, "text expression     PermissionReadState$(",                                           \
      (rd.CalledId = kTextExpression, sink = info.Expressions[kTextExpression](&rd, 0)),           \
      (rd.CalledId = kTextExpression, sink = floorTextTable[kTextExpression](&rd, 0)),             \
      (sink = int32_t(reinterpret_cast<intptr_t>(extension->PermissionReadState()))))              \
    X(direct, "action, 2 direct    Enable Paste Capture",                                          \
      (rd.CalledId = kDirectAction,                                                                \
       info.Actions[kDirectAction](&rd, int32_t(reinterpret_cast<intptr_t>(elementId)), 1)),       \
      (rd.CalledId = kDirectAction,                                                                \
       floorDirectTable[kDirectAction](&rd, int32_t(reinterpret_cast<intptr_t>(elementId)), 1)),   \
      (extension->EnablePasteCapture(elementId, 1)))                                               \
    X(time, "action, 1 time      Set Operation Timeout",                                           \
      (rd.CalledId = kTimeAction, info.Actions[kTimeAction](&rd, 5000, 0)),                        \
      (rd.CalledId = kTimeAction, floorTimeTable[kTimeAction](&rd, 5000, 0)),                      \
      (extension->SetOperationTimeout(5000)))                                                      \
    X(read, "action, 3 read      (bench) three integers",                                          \
      (rd.CalledId = kReadAction, info.Actions[kReadAction](&rd, 0, 0)),                           \
      (rd.CalledId = kReadAction, floorReadTable[kReadAction](&rd, 0, 0)),                         \
      (extension->ThreeIntegers(7, 7, 7)))                                                         \
    X(condition, "condition           Is API Supported",                                           \
      (rd.CalledId = kCondition, sink = info.Conditions[kCondition](&rd, 0, 0)),                   \
      (rd.CalledId = kCondition, sink = floorConditionTable[kCondition](&rd, 0, 0)),               \
      (sink = extension->IsApiSupportedCondition()))

// For callgrind: n calls of one path in a function of its own, so its inclusive count
// divided by n is the instructions per call with the loop.
#define BENCH_LOOPS(name, title, table, floor, direct)                                             \
    __attribute__((noinline)) void Loop_##name##_table(int n) {                                    \
        for (int i = 0; i < n; ++i)                                                                \
            table;                                                                                 \
    }                                                                                              \
    __attribute__((noinline)) void Loop_##name##_floor(int n) {                                    \
        for (int i = 0; i < n; ++i)                                                                \
            floor;                                                                                 \
    }
BENCH_PATHS(BENCH_LOOPS)
#undef BENCH_LOOPS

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

struct Triple {
    Measure table;
    Measure floor;
    Measure direct;
};

// The three calls take turns round by round, so that a busy machine slows all alike.
template <typename Table, typename Floor, typename Direct>
Triple Time(Table table, Floor floor, Direct direct) {
    Triple triple;
    for (int i = 0; i < kCalls / 10; ++i) { // warm up
        table();
        floor();
        direct();
    }
    for (int round = 0; round < kRounds; ++round) {
        Round(table, triple.table);
        Round(floor, triple.floor);
        Round(direct, triple.direct);
    }
    return triple;
}

struct Row {
    const char* name;
    Triple measured;
};

int Report() {
#define BENCH_ROW(name, title, table, floor, direct)                                               \
    {title, Time([] { table; }, [] { floor; }, [] { direct; })},
    const Row rows[] = {BENCH_PATHS(BENCH_ROW)};
#undef BENCH_ROW
    if (!Sim::Boxes().empty()) {
        std::fprintf(stderr, "dispatch_bench: a dispatch showed a box; the numbers are void\n");
        return 1;
    }
    std::printf("Dispatch through the host's table vs a floor entry through a table and a direct\n"
                "call of the same member function\n");
    std::printf("(%d calls per round, best of %d rounds taken in turn; allocations counted over\n"
                "all rounds of the table's path)\n\n",
                kCalls, kRounds);
    std::printf("  %-44s %9s %9s %9s %11s %12s %11s\n", "path", "table ns", "floor ns", "direct ns",
                "table/floor", "table/direct", "allocations");
    bool allocationFree = true;
    for (const Row& row : rows) {
        const Triple& m = row.measured;
        std::printf("  %-44s %9.2f %9.2f %9.2f %10.2fx %11.2fx %11llu\n", row.name,
                    m.table.nsPerCall, m.floor.nsPerCall, m.direct.nsPerCall,
                    m.table.nsPerCall / m.floor.nsPerCall, m.table.nsPerCall / m.direct.nsPerCall,
                    m.table.allocations);
        allocationFree = allocationFree && m.table.allocations == 0;
    }
    const auto ratio = [&](int i) {
        return rows[i].measured.table.nsPerCall / rows[i].measured.floor.nsPerCall;
    };
    const double integer = ratio(0);
    const double text = ratio(1);
    double worst = 0;
    for (int i : {2, 3, 4, 5})
        worst = std::max(worst, ratio(i));
    std::printf("\n  goal: integer expression, table / floor <= 1.2x: %s (%.2fx)\n",
                integer <= 1.2 ? "met" : "NOT met", integer);
    std::printf("  goal: text expression, table / floor <= 1.1x: %s (%.2fx)\n",
                text <= 1.1 ? "met" : "NOT met", text);
    std::printf("  goal: actions and the condition, table / floor <= 1.3x each: %s (worst %.2fx)\n",
                worst <= 1.3 ? "met" : "NOT met", worst);
    std::printf("  goal: no heap allocation on any dispatch path: %s\n",
                allocationFree ? "met" : "NOT met");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    long loops = 0;
    if (argc == 3 && std::strcmp(argv[1], "--loops") == 0)
        loops = std::strtol(argv[2], nullptr, 10);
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
    module.GetRunObjectInfos(host.Record(), &info);
    if (info.ActionCount > kTableSlots || info.ExpressionCount > kTableSlots) {
        std::fprintf(stderr, "dispatch_bench: more entries than the floor's tables hold\n");
        return 1;
    }

    functions.AllocateString = &AllocateString;
    functions.GetParameter = &GetParameter;
    functions.GetFirstExpressionParameter = &NoExpressionParameter;
    functions.GetNextExpressionParameter = &NoExpressionParameter;
    header.Main = host.Record();
    header.Functions = &functions;
    rd.Header = &header;
    rd.ObjectFlags = info.ObjectFlags;

    // The object as CreateRunObject would make it, with the bench action linked too.
    if (!LinkBench()) {
        std::fprintf(stderr, "dispatch_bench: a link was refused\n");
        return 1;
    }
    BenchExtension object(&rd);
    extension = &object;
    rd.Extension = static_cast<Tarn::ExtensionBase*>(&object);
    object.Runtime.Selection.Owner = &object;
    if (!Sim::Boxes().empty()) {
        std::fprintf(stderr, "dispatch_bench: the module showed a box while linking\n");
        return 1;
    }
    FillFloors();

    int result = 0;
    if (loops > 0) {
#define BENCH_RUN_LOOPS(name, title, table, floor, direct)                                         \
    Loop_##name##_table(int(loops));                                                               \
    Loop_##name##_floor(int(loops));
        BENCH_PATHS(BENCH_RUN_LOOPS)
#undef BENCH_RUN_LOOPS
    } else {
        result = Report();
    }
    module.Free(host.Record());
    return result;
}
