// The run-time side of the simulated host: a frame's RunHeader with its object lists
// and run-time services, run data blocks, the parameters of one event line (values,
// texts, floats, object and new-direction records), expression parameters, string
// space that records every block it handed out, and the debugger's edit dialogs.
//
// The services are real stdcall functions; they reach the SimRun constructed last (one
// frame runs at a time, as in the host).
#pragma once

#include "host/entry_records.h"
#include "host/host_records.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// One parameter of an event line, as the host keeps it: a record of code and value.
struct SimParam {
    uint16_t code = Host::ParamCode::Number;
    int32_t value = 0;   // integer, float bits, OiList index or direction mask
    std::u16string text; // for text codes
    bool isText = false;
    bool nullText = false; // a text parameter whose pointer the host gives as null
    bool byRecord = false; // the host passes (and reads as -1) the record itself

    static SimParam Integer(int32_t value, uint16_t code = Host::ParamCode::Number);
    static SimParam Float(float value);
    static SimParam Text(const std::u16string& text, uint16_t code = Host::ParamCode::Text);
    static SimParam NullText(uint16_t code = Host::ParamCode::Text);
    static SimParam Object(int16_t oiListIndex);
    // A record of any code that the host hands out as its address, as it does objects.
    static SimParam Record(uint16_t code, int32_t value);
    static SimParam Direction(uint32_t mask); // a record of the new-direction code
};

// One expression parameter: an integer, a float's bits or a text.
struct SimExpParam {
    int32_t value = 0;
    std::u16string text;
    bool isText = false;
    bool nullText = false;

    static SimExpParam Integer(int32_t value);
    static SimExpParam Float(float value);
    static SimExpParam Text(const std::u16string& text);
    static SimExpParam NullText();
};

struct SimStringBlock {
    char16_t* memory;
    int32_t flags;
    int32_t bytes;
};

struct SimParameterRead {
    int32_t typeCode;
    int32_t index; // expression reads: the index passed; action and condition reads: 0
    bool first;    // expression reads: the first-parameter function
};

class SimRun {
  public:
    // A frame of objectInfoCount object-info entries (146 bytes each, zero-filled).
    explicit SimRun(Host::MainRecord* main, uint32_t objectInfoCount = 4);
    ~SimRun();
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;

    static SimRun* Current();

    Host::RunHeader* Header() { return &header_; }
    Host::RunFunctions* Functions() { return &functions_; }
    // A zero-filled run data block of 676 bytes for this frame, with the object flags.
    Host::RunData* NewRunData(uint32_t objectFlags = 0x310);

    // The event line of the next action or condition call: its records start at rd's
    // parameter position. Answers the two values the host passes with the call (each
    // parameter's value: the text pointer, the record of an object, else the number).
    struct CallValues {
        int32_t value1 = 0;
        int32_t value2 = 0;
    };
    CallValues SetEventParameters(Host::RunData* rd, const std::vector<SimParam>& params);
    void SetExpressionParameters(const std::vector<SimExpParam>& params);
    // The host's parameter reads since the last Set..., in order.
    const std::vector<SimParameterRead>& Reads() const { return reads_; }
    // Where the event line's records start (for checks of the module's position reset).
    uint8_t* EventLine() { return eventLine_.empty() ? nullptr : eventLine_.data(); }

    // Calls through the module's tables, as the host does (the ID in the block first).
    int32_t CallAction(const Host::RunObjectInfo& info, Host::RunData* rd, int32_t id,
                       const std::vector<SimParam>& params = {});
    int32_t CallCondition(const Host::RunObjectInfo& info, Host::RunData* rd, int32_t id,
                          const std::vector<SimParam>& params = {});
    // Clears the result flags first; they are left in rd->ResultFlags.
    int32_t CallExpression(const Host::RunObjectInfo& info, Host::RunData* rd, int32_t id,
                           const std::vector<SimExpParam>& params = {});

    // Every block of string space handed out, in order; the host frees them all when
    // the frame ends.
    const std::vector<SimStringBlock>& Strings() const { return strings_; }
    bool OwnsString(const void* memory) const;

    // The debugger's edit dialogs: the next one answers answer and, when that is 1,
    // writes value (integer) or text (cut to the buffer) back into the request.
    void ScriptEdit(int32_t answer, int32_t value, const std::u16string& text = u"");
    // Forgets the answers no dialog has taken yet.
    void ClearScriptedEdits() { scripts_.clear(); }
    struct EditSeen {
        bool text;            // the text dialog
        int32_t value;        // what the request held
        std::u16string shown; // the buffer's text as the dialog found it
        int32_t textLength;   // the buffer's length
        const char16_t* title;
    };
    const std::vector<EditSeen>& Edits() const { return edits_; }

    // Object-info list entry size used to lay out the list (146).
    static constexpr uint32_t kObjectInfoEntryBytes = 146;

  private:
    friend struct SimRunServices;
    void* AllocateString(int32_t flags, int32_t bytes);
    int32_t GetParameter(Host::RunData* rd, int32_t typeCode);
    int32_t GetExpressionParameter(int32_t typeCode, int32_t index, bool first);
    int32_t Edit(bool text, Host::DebugEditRequest* request);

    Host::RunHeader header_{};
    Host::RunFunctions functions_{};
    std::vector<uint8_t> objectInfos_;
    std::vector<uint8_t> objects_;
    std::vector<uint8_t> secondary_;
    std::vector<std::unique_ptr<Host::RunData>> runData_;
    std::vector<uint8_t> eventLine_;
    std::deque<std::u16string> texts_; // the event line's texts; stable addresses
    std::vector<bool> byRecord_;       // per record: handed out as its address
    std::vector<SimExpParam> expParams_;
    size_t expNext_ = 0;
    std::vector<SimParameterRead> reads_;
    std::vector<SimStringBlock> strings_;
    struct Script {
        int32_t answer;
        int32_t value;
        std::u16string text;
    };
    std::deque<Script> scripts_;
    std::vector<EditSeen> edits_;
    SimRun* previous_ = nullptr;
};
