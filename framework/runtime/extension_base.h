// The framework's part of every Extension: the run data block and frame it belongs to,
// its RunContext and DebuggerList, the link operations its constructor calls and the
// fallbacks for IDs it did not link. An extension derives from it (extension/).
#pragma once

#include "framework/runtime/debugger_list.h"
#include "framework/runtime/links.h"
#include "framework/runtime/run_context.h"
#include "host/host_records.h"

namespace Tarn {

class ExtensionBase;
struct CallHandlers;
void SettleLink(LinkKind kind, int32_t id, const CallHandlers& handlers);
namespace Calls {
template <LinkKind Kind, typename Member> CallHandlers HandlersOf();
}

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

  protected:
    // Not deleted through this type: the run-object code deletes the Extension.
    ~ExtensionBase() = default;

    // Link a member function of the extension to an ID of the definition. The function
    // takes one parameter per value the entry reads (int32_t or another integer, float,
    // const char16_t*), and returns nothing (actions), bool or an integer (conditions),
    // or what the expression returns (an integer, float, or a text from CopyTextToHost).
    // A function whose shape does not match the entry is refused with a box.
    template <typename Member> bool LinkAction(int32_t id, Member function) {
        if (!StoreLink(LinkKind::Action, id, Links::MakeLink(function),
                       Links::SignatureOf<Member>()))
            return false;
        SettleLink(LinkKind::Action, id, Calls::HandlersOf<LinkKind::Action, Member>());
        return true;
    }
    template <typename Member> bool LinkCondition(int32_t id, Member function) {
        if (!StoreLink(LinkKind::Condition, id, Links::MakeLink(function),
                       Links::SignatureOf<Member>()))
            return false;
        SettleLink(LinkKind::Condition, id, Calls::HandlersOf<LinkKind::Condition, Member>());
        return true;
    }
    template <typename Member> bool LinkExpression(int32_t id, Member function) {
        if (!StoreLink(LinkKind::Expression, id, Links::MakeLink(function),
                       Links::SignatureOf<Member>()))
            return false;
        SettleLink(LinkKind::Expression, id, Calls::HandlersOf<LinkKind::Expression, Member>());
        return true;
    }
};

} // namespace Tarn

#include "framework/runtime/call_handlers.h" // the handlers the link operations choose from
