// The framework's part of every Extension: the run data block and frame it belongs to,
// its RunContext and DebuggerList, and the fallbacks for IDs it did not link. An extension
// derives from it and lists its links apart (link.h): the constructor binds only its object.
#pragma once

#include "framework/runtime/debugger_list.h"
#include "framework/runtime/run_context.h"
#include "host/host_records.h"

namespace Tarn {

struct EntryLink;

class ExtensionBase {
  public:
    explicit ExtensionBase(Host::RunData* rd);
    ExtensionBase(const ExtensionBase&) = delete;
    ExtensionBase& operator=(const ExtensionBase&) = delete;

    Host::RunHeader* const FrameHeader; // the frame's RunHeader
    Host::RunData* const RunDataBlock;
    RunContext Runtime;
    DebuggerList Debugger;

    // What the run-object exports call when the extension's class declares none of its
    // own: once per frame loop (1: do not call again), and on pause and resume (0).
    int32_t Handle() { return 1; }
    int32_t Pause() { return 0; }
    int32_t Continue() { return 0; }

    // What an ID without a linked function runs; each shows its box.
    void UnlinkedAction(int32_t id);
    bool UnlinkedCondition(int32_t id);  // false
    void UnlinkedExpression(int32_t id); // the caller gives the empty result

    // One link of the extension's list (link.h): the entry, a constant of the header the
    // build generates from the definition, and the member function, checked when compiling.
    template <auto Entry, auto Function> static constexpr EntryLink Link();

  protected:
    // Not deleted through this type: the run-object code deletes the Extension.
    ~ExtensionBase() = default;
};

} // namespace Tarn
