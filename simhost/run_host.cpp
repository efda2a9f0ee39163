// The simulated host's run-time side.
#include "simhost/run_host.h"

#include <cstdlib>
#include <cstring>

namespace {

// Calls a module's actions, conditions and expressions through its tables and answers the services
// they ask for meanwhile. A call writes the ID into the run data block, lays the parameters out as
// an event line or an expression list, then enters the table; the module's requests come back
// through plain static functions, which find their run in gCurrentRun. The constructor sets that
// pointer and the destructor puts the previous one back, so nested runs must end in reverse order.
// Parameter pointers last until the next parameters of that kind are set, string space until the
// run ends.
SimRun* gCurrentRun = nullptr;

constexpr uint16_t kCodeObject = Host::ParamCode::Object;
constexpr uint16_t kCodeNewDirection = Host::ParamCode::NewDirection;
constexpr uint16_t kRecordBytes = 8; // size, code, 32-bit value

// Low byte first and one byte at a time, so the target needs no alignment: 29 becomes 1D 00.
void Put16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}
uint16_t Get16(const uint8_t* at) {
    return uint16_t(at[0] | (at[1] << 8));
}
int32_t Get32(const uint8_t* at) {
    // The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more never
    // shifts into an int's sign bit; FF FF FF FF reads as -1.
    return int32_t(uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) |
                   (uint32_t(at[3]) << 24));
}
// Copies the bit pattern instead of converting the number: 1.0f gives 0x3F800000, not 1.
int32_t FloatBits(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
int32_t PointerValue(const void* pointer) {
    // Keeps the low 32 bits, which are the whole address only where pointers are 32 bits wide.
    return int32_t(reinterpret_cast<intptr_t>(pointer));
}

// The table slot the host calls for an ID: its own, or (for IDs the host would never
// call, which tests send all the same) the first, since every slot holds the same entry.
int32_t Slot(int32_t id, uint16_t count) {
    // With a count of 3, IDs 0 to 2 keep their slot while 3 and -1 go to slot 0. A count of 0 also
    // gives slot 0, so the table needs at least one entry.
    return id >= 0 && id < count ? id : 0;
}

} // namespace

SimParam SimParam::Integer(int32_t value, uint16_t code) {
    SimParam p;
    p.code = code;
    p.value = value;
    return p;
}
SimParam SimParam::Float(float value) {
    return Integer(FloatBits(value), Host::ParamCode::Number);
}
SimParam SimParam::Text(const std::u16string& text, uint16_t code) {
    SimParam p;
    p.code = code;
    p.text = text;
    p.isText = true;
    return p;
}
SimParam SimParam::NullText(uint16_t code) {
    SimParam p = Text(u"", code);
    p.nullText = true;
    return p;
}
SimParam SimParam::Object(int16_t oiListIndex) {
    return Record(kCodeObject, oiListIndex);
}
SimParam SimParam::Record(uint16_t code, int32_t value) {
    SimParam p = Integer(value, code);
    p.byRecord = true;
    return p;
}
SimParam SimParam::Direction(uint32_t mask) {
    return Integer(int32_t(mask), kCodeNewDirection);
}

SimExpParam SimExpParam::Integer(int32_t value) {
    SimExpParam p;
    p.value = value;
    return p;
}
SimExpParam SimExpParam::Float(float value) {
    return Integer(FloatBits(value));
}
SimExpParam SimExpParam::Text(const std::u16string& text) {
    SimExpParam p;
    p.text = text;
    p.isText = true;
    return p;
}
SimExpParam SimExpParam::NullText() {
    SimExpParam p = Text(u"");
    p.nullText = true;
    return p;
}

// The stdcall services the RunHeader hands out.
struct SimRunServices {
    // The run data argument is not used to find the run. Without a current run the answer is null,
    // or 0 from the services that return a number.
    static void* KESTRUNE_STDCALL AllocateString(Host::RunData*, int32_t flags, int32_t bytes) {
        return gCurrentRun ? gCurrentRun->AllocateString(flags, bytes) : nullptr;
    }
    static int32_t KESTRUNE_STDCALL GetParameter(Host::RunData* rd, int32_t typeCode, int32_t) {
        return gCurrentRun ? gCurrentRun->GetParameter(rd, typeCode) : 0;
    }
    static int32_t KESTRUNE_STDCALL GetFirstExpressionParameter(Host::RunData*, int32_t typeCode,
                                                                int32_t index) {
        // True rewinds the expression list before reading; the next-parameter service passes false
        // and carries on from the last position.
        return gCurrentRun ? gCurrentRun->GetExpressionParameter(typeCode, index, true) : 0;
    }
    static int32_t KESTRUNE_STDCALL GetNextExpressionParameter(Host::RunData*, int32_t typeCode,
                                                               int32_t index) {
        return gCurrentRun ? gCurrentRun->GetExpressionParameter(typeCode, index, false) : 0;
    }
    static int32_t KESTRUNE_STDCALL EditInteger(Host::RunData*, int32_t,
                                                Host::DebugEditRequest* request) {
        return gCurrentRun ? gCurrentRun->Edit(false, request) : 0;
    }
    static int32_t KESTRUNE_STDCALL EditText(Host::RunData*, int32_t,
                                             Host::DebugEditRequest* request) {
        return gCurrentRun ? gCurrentRun->Edit(true, request) : 0;
    }
};

// The extra byte keeps the object-info list's data pointer usable even for a count of 0; four
// entries take 4 * 146 + 1 = 585 bytes.
SimRun::SimRun(Host::MainRecord* main, uint32_t objectInfoCount)
    : objectInfos_(size_t(objectInfoCount) * kObjectInfoEntryBytes + 1), objects_(64),
      secondary_(64) {
    functions_.AllocateString = &SimRunServices::AllocateString;
    functions_.GetParameter = &SimRunServices::GetParameter;
    functions_.GetFirstExpressionParameter = &SimRunServices::GetFirstExpressionParameter;
    functions_.GetNextExpressionParameter = &SimRunServices::GetNextExpressionParameter;
    functions_.EditInteger = &SimRunServices::EditInteger;
    functions_.EditText = &SimRunServices::EditText;
    // From here the header holds raw pointers into this object's own members, so the object must
    // stay where it is and those lists must not be resized.
    header_.Main = main;
    header_.Functions = &functions_;
    header_.ObjectInfoCount = objectInfoCount;
    header_.ObjectInfoList = objectInfos_.data();
    header_.ObjectList = objects_.data();
    header_.SecondaryList = secondary_.data();
    previous_ = gCurrentRun;
    gCurrentRun = this;
}

SimRun::~SimRun() {
    // A run that is no longer the current one leaves the pointer alone, so a newer run keeps
    // receiving the services.
    if (gCurrentRun == this) gCurrentRun = previous_;
    for (const SimStringBlock& block : strings_)
        std::free(block.memory);
}

SimRun* SimRun::Current() {
    return gCurrentRun;
}

Host::RunData* SimRun::NewRunData(uint32_t objectFlags) {
    // The vector owns pointers, not blocks, so adding another block leaves the addresses given out
    // earlier valid.
    runData_.push_back(std::make_unique<Host::RunData>());
    Host::RunData* rd = runData_.back().get();
    std::memset(rd, 0, sizeof *rd);
    rd->Header = &header_;
    rd->ObjectFlags = objectFlags;
    return rd;
}

SimRun::CallValues SimRun::SetEventParameters(Host::RunData* rd,
                                              const std::vector<SimParam>& params) {
    // Sized in full before the loop because record addresses are handed out inside it, and growing
    // the line later would move them. Two parameters take 24 bytes, the last 8 of them zero.
    eventLine_.assign(params.size() * kRecordBytes + kRecordBytes, 0);
    // Text pointers handed out for the previous event line end here.
    texts_.clear();
    reads_.clear();
    byRecord_.clear();
    CallValues values;
    for (size_t i = 0; i < params.size(); ++i) {
        uint8_t* record = eventLine_.data() + i * kRecordBytes;
        const SimParam& p = params[i];
        // GetParameter steps forward by this size and takes a size of 0 as the end of the line.
        Put16(record, kRecordBytes);
        Put16(record + 2, p.code);
        int32_t passed = p.value;
        if (p.isText) {
            // The caller's parameters may be temporaries, so the pointer is taken from the copy
            // kept here.
            texts_.push_back(p.text);
            passed = p.nullText ? 0 : PointerValue(texts_.back().c_str());
        } else if (p.byRecord) {
            passed = PointerValue(record);
        }
        // The stored and the passed value differ for a by-record parameter: Object(3) stores 3 but
        // passes the record's address.
        Put32(record + 4, p.isText ? uint32_t(passed) : uint32_t(p.value));
        byRecord_.push_back(p.byRecord);
        // Only the first two parameters travel as call arguments; later ones can be had only by
        // reading the event line.
        if (i == 0) values.value1 = passed;
        if (i == 1) values.value2 = passed;
    }
    // The line ends with an empty record, so a read past the last parameter finds 0.
    rd->EventParamPosition = eventLine_.data();
    return values;
}

void SimRun::SetExpressionParameters(const std::vector<SimExpParam>& params) {
    // A copy, because GetExpressionParameter hands out pointers into these texts while the module
    // runs.
    expParams_ = params;
    expNext_ = 0;
    reads_.clear();
}

int32_t SimRun::GetParameter(Host::RunData* rd, int32_t typeCode) {
    // Logged before the checks below, so reads past the end show up in Reads() too.
    reads_.push_back(SimParameterRead{typeCode, 0, false});
    uint8_t* record = rd ? rd->EventParamPosition : nullptr;
    // The module can change the position in its run data block, so it must lie inside the line
    // with room for a whole record. At the closing empty record the position stays put, and
    // further reads keep giving 0.
    if (!record || eventLine_.empty() || record < eventLine_.data() ||
        record + kRecordBytes > eventLine_.data() + eventLine_.size() || Get16(record) == 0)
        return 0;
    // Worked out from the address and not from a counter, so a module that sets the position back
    // gets the right record's flag: offset 16 is index 2.
    const size_t index = size_t(record - eventLine_.data()) / kRecordBytes;
    const int32_t stored = Get32(record + 4);
    rd->EventParamPosition = record + Get16(record);
    // An object read as "any" gives its record; a text its pointer; a number its value.
    if (typeCode == Host::kReadAny && index < byRecord_.size() && byRecord_[index])
        return PointerValue(record);
    return stored;
}

int32_t SimRun::GetExpressionParameter(int32_t typeCode, int32_t index, bool first) {
    // The index is only logged; which parameter comes back depends on the order of the calls
    // alone.
    reads_.push_back(SimParameterRead{typeCode, index, first});
    if (first) expNext_ = 0;
    if (expNext_ >= expParams_.size()) return 0;
    SimExpParam& p = expParams_[expNext_++];
    if (p.isText) return p.nullText ? 0 : PointerValue(p.text.c_str());
    return p.value;
}

int32_t SimRun::CallAction(const Host::RunObjectInfo& info, Host::RunData* rd, int32_t id,
                           const std::vector<SimParam>& params) {
    // The block gets the ID as given, even when Slot falls back to 0, so the called entry can
    // still see an ID outside the table.
    rd->CalledId = id;
    const CallValues values = SetEventParameters(rd, params);
    return info.Actions[Slot(id, info.ActionCount)](rd, values.value1, values.value2);
}

int32_t SimRun::CallCondition(const Host::RunObjectInfo& info, Host::RunData* rd, int32_t id,
                              const std::vector<SimParam>& params) {
    rd->CalledId = id;
    const CallValues values = SetEventParameters(rd, params);
    return info.Conditions[Slot(id, info.ConditionCount)](rd, values.value1, values.value2);
}

int32_t SimRun::CallExpression(const Host::RunObjectInfo& info, Host::RunData* rd, int32_t id,
                               const std::vector<SimExpParam>& params) {
    rd->CalledId = id;
    // The block may be reused, and flags left by an earlier expression would look like this one's
    // result.
    rd->ResultFlags = 0;
    SetExpressionParameters(params);
    return info.Expressions[Slot(id, info.ExpressionCount)](rd, 0);
}

void* SimRun::AllocateString(int32_t flags, int32_t bytes) {
    if (bytes <= 0) return nullptr;
    // The size is in bytes, not characters, and the space is zeroed: three characters and their
    // terminator need 8.
    auto* memory = static_cast<char16_t*>(std::calloc(1, size_t(bytes)));
    if (!memory) return nullptr;
    strings_.push_back(SimStringBlock{memory, flags, bytes});
    return memory;
}

bool SimRun::OwnsString(const void* memory) const {
    for (const SimStringBlock& block : strings_)
        if (block.memory == memory) return true;
    return false;
}

void SimRun::ScriptEdit(int32_t answer, int32_t value, const std::u16string& text) {
    scripts_.push_back(Script{answer, value, text});
}

int32_t SimRun::Edit(bool text, Host::DebugEditRequest* request) {
    if (!request) return 0;
    EditSeen seen{text, request->Value, u"", request->TextLength, request->Title};
    // The copy stops at the terminator or at the buffer's length, whichever comes first; the
    // integer dialog leaves shown empty.
    if (text && request->Text)
        for (int32_t i = 0; i < request->TextLength && request->Text[i]; ++i)
            seen.shown += request->Text[i];
    edits_.push_back(seen);
    if (scripts_.empty()) return 0; // the user cancelled
    const Script script = scripts_.front();
    scripts_.pop_front();
    // Any answer but 1 uses up the script yet leaves the request unchanged.
    if (script.answer != 1) return script.answer;
    if (!text) {
        request->Value = script.value;
    } else if (request->Text && request->TextLength > 0) {
        // One place is kept for the terminator: with a length of 5, a seven-character text is cut
        // to four and the terminator goes to index 4.
        const size_t room = size_t(request->TextLength) - 1;
        const size_t length = script.text.size() < room ? script.text.size() : room;
        std::memcpy(request->Text, script.text.data(), length * sizeof(char16_t));
        request->Text[length] = u'\0';
    }
    return 1;
}
