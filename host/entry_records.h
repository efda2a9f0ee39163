// The host's record of one action, condition or expression, and its parameter codes: the
// record's words, what each code is called, and how the run time reads a parameter of it.
// This is the one place that decodes a code; the framework's dispatch, its link checks and
// the command-line host all work from the plan below, made once per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Host {

enum class EntryKind : uint8_t { Action, Condition, Expression };

// The record in 16-bit little-endian words, counted from the framework's float-flag word
// (bit i set when parameter i is a float), which comes just before the host's part; the
// host is handed a pointer to the ID word. After the count: n parameter codes, then n
// parameter IDs (all zero). One zero-filled block of 8 + 4n bytes.
constexpr uint32_t kRecordFloatFlagsWord = 0;
constexpr uint32_t kRecordIdWord = 1;
constexpr uint32_t kRecordFlagsWord =
    2; // actions 0; conditions 0 or 0x220; expressions the return code
constexpr uint32_t kRecordCountWord = 3;
constexpr uint32_t kRecordCodesWord = 4;
constexpr uint32_t kMaxEntryParameters = 16;
constexpr size_t RecordBytes(uint32_t parameters) {
    return 8 + 4 * size_t(parameters);
}

// Flags of a condition that is evaluated each loop rather than triggered.
constexpr uint16_t kConditionNotTriggeredFlags = 0x220;

// Parameter codes of actions and conditions.
namespace ParamCode {
constexpr uint16_t Object = 1;
constexpr uint16_t Time = 2;
constexpr uint16_t Position = 8;
constexpr uint16_t Create = 9;
constexpr uint16_t Animation = 10;
constexpr uint16_t Nop = 11;
constexpr uint16_t Player = 12;
constexpr uint16_t Every = 13;
constexpr uint16_t Key = 14;
constexpr uint16_t Speed = 15;
constexpr uint16_t JoyDirection = 17;
constexpr uint16_t Shoot = 18;
constexpr uint16_t Zone = 19;
constexpr uint16_t SysCreate = 20;
constexpr uint16_t Number = 22; // integer, or float when the float flag is set
constexpr uint16_t Comparison = 23;
constexpr uint16_t Colour = 24;
constexpr uint16_t Frame = 26;
constexpr uint16_t SampleLoop = 27;
constexpr uint16_t MusicLoop = 28;
constexpr uint16_t NewDirection = 29;
constexpr uint16_t TextNumber = 30;
constexpr uint16_t Click = 31;
constexpr uint16_t Program = 33;
constexpr uint16_t Filename = 40;
constexpr uint16_t Text = 45;
constexpr uint16_t StringComparison = 46;
constexpr uint16_t CustomBase = 1000; // "Custom" N is CustomBase + N
} // namespace ParamCode

// Parameter codes of expressions (signed in the record's reading).
namespace ExpParamCode {
constexpr uint16_t Number = 1; // integer, or float when the float flag is set
constexpr uint16_t Text = 3;
} // namespace ExpParamCode

// An expression's return code, in its record's flags word.
namespace ReturnCode {
constexpr uint16_t Integer = 0;
constexpr uint16_t Text = 1;
constexpr uint16_t Float = 2;
} // namespace ReturnCode

// How the run time reads one parameter, and what the linked function receives.
enum class ParameterRead : uint8_t {
    Integer,          // the host's integer read
    Time,             // an integer, in milliseconds
    Comparison,       // an integer; the condition's result keeps all 32 bits
    Float,            // the host's float read (the bit pattern)
    Text,             // a text pointer (the host's read with -1); a null one stops the call
    StringComparison, // a text as above; the condition's result keeps all 32 bits
    Object,           // actions: the host's value; conditions: the object's OiList index
    NewDirection,     // a direction mask, from the event's record or the host's integer
    Raw,              // any other code: the host's raw 32-bit value (read with -1)
    Unknown,          // an expression code the run time cannot read
};

// What a linked function takes or returns for a read, as a value kind.
enum class ValueKind : uint8_t { None, Integer, Float, Text, Any };

constexpr ValueKind ValueOf(ParameterRead read) {
    switch (read) {
    case ParameterRead::Float:
        return ValueKind::Float;
    case ParameterRead::Text:
    case ParameterRead::StringComparison:
        return ValueKind::Text;
    case ParameterRead::Raw:
    case ParameterRead::Unknown:
        return ValueKind::Any;
    default:
        return ValueKind::Integer;
    }
}

constexpr ParameterRead ReadOf(EntryKind kind, uint16_t code, bool isFloat) {
    if (kind == EntryKind::Expression) {
        if (code == ExpParamCode::Number)
            return isFloat ? ParameterRead::Float : ParameterRead::Integer;
        return code == ExpParamCode::Text ? ParameterRead::Text : ParameterRead::Unknown;
    }
    switch (code) {
    case ParamCode::Number:
        return isFloat ? ParameterRead::Float : ParameterRead::Integer;
    case ParamCode::Time:
        return ParameterRead::Time;
    case ParamCode::Comparison:
        return ParameterRead::Comparison;
    case ParamCode::Object:
        return ParameterRead::Object;
    case ParamCode::NewDirection:
        return ParameterRead::NewDirection;
    case ParamCode::Filename:
    case ParamCode::Text:
        return ParameterRead::Text;
    case ParamCode::StringComparison:
        return ParameterRead::StringComparison;
    default:
        return ParameterRead::Raw;
    }
}

constexpr ValueKind ResultOf(EntryKind kind, uint16_t flags) {
    if (kind == EntryKind::Action) return ValueKind::None;
    if (kind == EntryKind::Condition) return ValueKind::Integer;
    return flags == ReturnCode::Text    ? ValueKind::Text
           : flags == ReturnCode::Float ? ValueKind::Float
                                        : ValueKind::Integer;
}

// The parameter code's name, as the definition's type names give it ("Float" for a number
// with its float flag); null for a code without one (custom codes included).
constexpr const char* CodeName(EntryKind kind, uint16_t code, bool isFloat) {
    if (kind == EntryKind::Expression) {
        if (code == ExpParamCode::Number) return isFloat ? "Float" : "Integer";
        return code == ExpParamCode::Text ? "Text" : nullptr;
    }
    struct Named {
        uint16_t code;
        const char* name;
    };
    constexpr Named kNames[] = {
        {ParamCode::Object, "Object"},
        {ParamCode::Time, "Time"},
        {ParamCode::Position, "Position"},
        {ParamCode::Create, "Create"},
        {ParamCode::Animation, "Animation"},
        {ParamCode::Nop, "Nop"},
        {ParamCode::Player, "Player"},
        {ParamCode::Every, "Every"},
        {ParamCode::Key, "Key"},
        {ParamCode::Speed, "Speed"},
        {ParamCode::JoyDirection, "JoyDirection"},
        {ParamCode::Shoot, "Shoot"},
        {ParamCode::Zone, "Zone"},
        {ParamCode::SysCreate, "SysCreate"},
        {ParamCode::Number, "Integer"},
        {ParamCode::Comparison, "Comparison"},
        {ParamCode::Colour, "Colour"},
        {ParamCode::Frame, "Frame"},
        {ParamCode::SampleLoop, "SampleLoop"},
        {ParamCode::MusicLoop, "MusicLoop"},
        {ParamCode::NewDirection, "NewDirection"},
        {ParamCode::TextNumber, "TextNumber"},
        {ParamCode::Click, "Click"},
        {ParamCode::Program, "Program"},
        {ParamCode::Filename, "Filename"},
        {ParamCode::Text, "Text"},
        {ParamCode::StringComparison, "StringComparison"},
    };
    if (code == ParamCode::Number && isFloat) return "Float";
    for (const Named& named : kNames)
        if (named.code == code) return named.name;
    return nullptr;
}

constexpr bool IsCustomCode(EntryKind kind, uint16_t code) {
    return kind != EntryKind::Expression && code >= ParamCode::CustomBase;
}

// A record as the host holds it: from the pointer the host is given (the ID word), the
// float-flag word lying just before. Reads go through memcpy: the tools see the record
// only through the module's exports.
class RecordView {
  public:
    explicit RecordView(const void* hostPart) : id_(static_cast<const uint8_t*>(hostPart)) {}
    static RecordView FromFloatFlags(const uint16_t* record) { return RecordView(record + 1); }

    uint16_t FloatFlags() const { return Word(-1); }
    uint16_t Id() const { return Word(0); }
    uint16_t Flags() const { return Word(1); }
    uint16_t Count() const { return Word(2); }
    uint16_t Code(uint32_t i) const { return Word(3 + int(i)); }
    uint16_t ParameterId(uint32_t i) const { return Word(3 + int(Count()) + int(i)); }
    bool IsFloat(uint32_t i) const { return i < 16 && ((FloatFlags() >> i) & 1) != 0; }

  private:
    uint16_t Word(int index) const {
        uint16_t value;
        std::memcpy(&value, id_ + 2 * index, sizeof value);
        return value;
    }
    const uint8_t* id_;
};

// How one entry's call goes, worked out once from its record (and the count of values the
// definition asks for, which may be fewer than the record's parameters).
struct EntryPlan {
    uint8_t count = 0;         // values read and passed to the function
    uint8_t parameters = 0;    // the record's parameter count
    bool directParams = false; // actions and conditions: the host passed the values
    bool wideResult = false;   // conditions: a comparison keeps all 32 bits
    bool plain = true;         // every read is one host read or one passed value
    uint16_t returnCode = 0;   // expressions: ReturnCode
    uint16_t resultFlags = 0;  // expressions: the run data block's result flag to set
    uint16_t nullTextMask = 0; // parameters whose null text stops the call
    uint16_t readAnyMask = 0;  // parameters read with the host's type code -1
    // Each parameter's read, four bits each, so that a link table's slot stays small.
    uint8_t packedReads[kMaxEntryParameters / 2] = {};

    ParameterRead Read(uint32_t i) const {
        return static_cast<ParameterRead>((packedReads[i / 2] >> (4 * (i % 2))) & 0xF);
    }
    void SetRead(uint32_t i, ParameterRead read) {
        packedReads[i / 2] = static_cast<uint8_t>((packedReads[i / 2] & ~(0xF << (4 * (i % 2)))) |
                                                  (static_cast<uint8_t>(read) << (4 * (i % 2))));
    }
};
static_assert(sizeof(EntryPlan) == 22,
              "a plan and its handler fill a link table's slot of 32 bytes");

constexpr uint16_t kResultFloatFlag = 0x4000;
constexpr uint16_t kResultTextFlag = 0x8000;

// count: the values the definition passes ("NumAutoProps"), at most the record's count
// and 16; a negative count means all of the record's parameters.
inline EntryPlan PlanEntry(EntryKind kind, RecordView record, int32_t count = -1) {
    EntryPlan plan;
    const uint32_t parameters =
        record.Count() < kMaxEntryParameters ? record.Count() : kMaxEntryParameters;
    plan.parameters = static_cast<uint8_t>(parameters);
    plan.count = static_cast<uint8_t>(count < 0 || uint32_t(count) > parameters ? parameters
                                                                                : uint32_t(count));
    plan.directParams =
        kind != EntryKind::Expression && record.Count() <= 2 && (record.FloatFlags() & 0x3) == 0;
    if (kind == EntryKind::Expression) {
        plan.returnCode = record.Flags();
        plan.resultFlags = plan.returnCode == ReturnCode::Text    ? kResultTextFlag
                           : plan.returnCode == ReturnCode::Float ? kResultFloatFlag
                                                                  : 0;
    }
    for (uint32_t i = 0; i < plan.count; ++i) {
        const ParameterRead read = ReadOf(kind, record.Code(i), record.IsFloat(i));
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        plan.SetRead(i, read);
        switch (read) {
        case ParameterRead::Comparison:
            plan.wideResult = true;
            break;
        case ParameterRead::StringComparison:
            plan.wideResult = true;
            plan.nullTextMask |= bit;
            plan.readAnyMask |= bit;
            break;
        case ParameterRead::Text:
            plan.nullTextMask |= bit;
            plan.readAnyMask |= bit;
            break;
        case ParameterRead::Raw:
            plan.readAnyMask |= bit;
            break;
        case ParameterRead::Object: // a condition's is found in the event's records
            plan.readAnyMask |= bit;
            plan.plain = plan.plain && kind == EntryKind::Action;
            break;
        case ParameterRead::NewDirection: // read from the host, it may be a record's mask
            plan.plain = plan.plain && plan.directParams;
            break;
        case ParameterRead::Unknown:
            plan.plain = false;
            break;
        default:
            break;
        }
    }
    return plan;
}

} // namespace Host
