// The host's records as this module reads and writes them. Every offset the module
// relies on is asserted; the layouts are fixed by the 32-bit host.
#pragma once

#include "host/abi.h"

namespace Host {

// Services the host offers through function pointers of its main record.
using VersionFunction = uint32_t(KESTRUNE_STDCALL*)();
// Call-function service: edPtr, function number, three arguments.
using CallFunctionService = intptr_t(KESTRUNE_STDCALL*)(void* edPtr, int32_t function, intptr_t a,
                                                        intptr_t b, intptr_t c);

// Codes of the call-function service.
enum : int32_t {
    kCallInsertProperties = 1,
    kCallReallocEditData = 5,
    kCallObjectName = 6,
    kCallRefreshObject = 18, // answer not read
    kCallRunQuery112 = 112,  // only zero / non-zero is used
    kCallIsUnicode = 113,    // non-zero in the Unicode editor
};

struct ImageEditRequest;
struct ImageListEditRequest;
// Image editors: answer 1 when the user confirmed. parentWindow is the editor window.
using EditImageFunction = int32_t(KESTRUNE_STDCALL*)(void* edPtr, ImageEditRequest* request,
                                                     void* parentWindow);
using EditImageListFunction = int32_t(KESTRUNE_STDCALL*)(void* edPtr,
                                                         ImageListEditRequest* request,
                                                         void* parentWindow);

// EnumElts callbacks: a pointer to an identifier inside EDITDATA (the host may rewrite it
// there), its kind and the two values EnumElts was given. The enumeration answers 0 to
// accept the identifier.
enum : int32_t { kElementImage = 0, kElementFont = 1 };
using EnumElementFunction = int32_t(KESTRUNE_STDCALL*)(uint16_t* id, int32_t kind, intptr_t a,
                                                       intptr_t b);

// Host main record. The host fills it; the module only reads it.
struct MainRecord {
    void* Instance;             // host instance handle
    void* Application;          // non-null while the editor has an application open
    void* MainWindow;           // HWND; non-null in the editor
    void* EditorWindow;         // HWND of the frame editor's drawing window
    VersionFunction GetVersion; // may be null in hosts that do not report one
    CallFunctionService CallFunction;
    EditImageFunction EditImage;
    EditImageListFunction EditImageList;
    void* ImageFilterService; // image-filter manager handed to the surface import; 0 if none
    uint32_t Marker;          // changes with the host's working context
};
static_assert(offsetof(MainRecord, Instance) == 0,
              "MainRecord::Instance lies at byte 0, as the host lays it out");
static_assert(offsetof(MainRecord, Application) == 4, "the About name test reads the second field");
static_assert(offsetof(MainRecord, MainWindow) == 8,
              "MainRecord::MainWindow lies at byte 8, as the host lays it out");
static_assert(offsetof(MainRecord, EditorWindow) == 12,
              "MainRecord::EditorWindow lies at byte 12, as the host lays it out");
static_assert(offsetof(MainRecord, GetVersion) == 16,
              "MainRecord::GetVersion lies at byte 16, as the host lays it out");
static_assert(offsetof(MainRecord, CallFunction) == 20,
              "MainRecord::CallFunction lies at byte 20, as the host lays it out");
static_assert(offsetof(MainRecord, EditImage) == 24,
              "MainRecord::EditImage lies at byte 24, as the host lays it out");
static_assert(offsetof(MainRecord, EditImageList) == 28,
              "MainRecord::EditImageList lies at byte 28, as the host lays it out");
static_assert(offsetof(MainRecord, ImageFilterService) == 32,
              "MainRecord::ImageFilterService lies at byte 32, as the host lays it out");
static_assert(offsetof(MainRecord, Marker) == 36,
              "MainRecord::Marker lies at byte 36, as the host lays it out");
static_assert(sizeof(MainRecord) == 40, "MainRecord is 40 bytes, as the host lays it out");

// Host version word.
constexpr uint32_t kVersionBuildMask = 0x00000FFF;
constexpr uint32_t kVersionDeveloperMask = 0x0000F000;
constexpr uint32_t kVersionDeveloperEdition = 0x00004000;
constexpr uint32_t kVersionIncompatibleBit = 0x00008000;
constexpr uint32_t kVersionProductMask = 0xFFFF0000;
constexpr uint32_t kVersionFusion25 = 0x02050000;

// Image editor options (ImageEditRequest::Options, ImageListEditRequest::Options).
constexpr uint32_t kImageFixedSize = 0x1;
constexpr uint32_t kImageHotSpotAndActionPoint = 0x6;
constexpr uint32_t kImage16Colors = 0x8;
constexpr uint32_t kImageFixedCount = 0x10;
constexpr uint32_t kImageNoTransparentColor = 0x20;
constexpr uint32_t kImageNoAlphaChannel = 0x40;
constexpr uint32_t kImageAllowEmpty = 0x80;

// The single-image editor's request, filled by the module; the host writes the edited
// image's identifier back into Image.
struct ImageEditRequest {
    uint32_t Size;                // 24
    const char16_t* WindowTitle;  // or null
    uint32_t Image;               // 16-bit identifier in the low half, in and out
    uint32_t Options;
    int32_t Width;
    int32_t Height;
};
static_assert(offsetof(ImageEditRequest, Size) == 0,
              "ImageEditRequest::Size lies at byte 0, as the host lays it out");
static_assert(offsetof(ImageEditRequest, WindowTitle) == 4,
              "ImageEditRequest::WindowTitle lies at byte 4, as the host lays it out");
static_assert(offsetof(ImageEditRequest, Image) == 8,
              "ImageEditRequest::Image lies at byte 8, as the host lays it out");
static_assert(offsetof(ImageEditRequest, Options) == 12,
              "ImageEditRequest::Options lies at byte 12, as the host lays it out");
static_assert(offsetof(ImageEditRequest, Width) == 16,
              "ImageEditRequest::Width lies at byte 16, as the host lays it out");
static_assert(offsetof(ImageEditRequest, Height) == 20,
              "ImageEditRequest::Height lies at byte 20, as the host lays it out");
static_assert(sizeof(ImageEditRequest) == 24,
              "ImageEditRequest is 24 bytes, as the host lays it out");

// The image-list editor's request. The host edits Images in place (room for MaxCount)
// and writes the new count back into Count.
struct ImageListEditRequest {
    uint32_t Size;               // 40
    const char16_t* WindowTitle; // or null
    uint32_t Count;              // in and out
    uint32_t MaxCount;
    uint32_t Reserved;           // 0
    uint16_t* Images;
    const char16_t* const* Titles; // null-terminated array of titles, or null
    uint32_t Options;
    int32_t Width;
    int32_t Height;
};
static_assert(offsetof(ImageListEditRequest, Size) == 0,
              "ImageListEditRequest::Size lies at byte 0, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, WindowTitle) == 4,
              "ImageListEditRequest::WindowTitle lies at byte 4, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Count) == 8,
              "ImageListEditRequest::Count lies at byte 8, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, MaxCount) == 12,
              "ImageListEditRequest::MaxCount lies at byte 12, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Reserved) == 16,
              "ImageListEditRequest::Reserved lies at byte 16, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Images) == 20,
              "ImageListEditRequest::Images lies at byte 20, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Titles) == 24,
              "ImageListEditRequest::Titles lies at byte 24, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Options) == 28,
              "ImageListEditRequest::Options lies at byte 28, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Width) == 32,
              "ImageListEditRequest::Width lies at byte 32, as the host lays it out");
static_assert(offsetof(ImageListEditRequest, Height) == 36,
              "ImageListEditRequest::Height lies at byte 36, as the host lays it out");
static_assert(sizeof(ImageListEditRequest) == 40,
              "ImageListEditRequest is 40 bytes, as the host lays it out");

struct RunData;
struct RunFunctions;

// RunHeader: the frame's run-time header. Only the asserted fields are read.
struct RunHeader {
    MainRecord* Main;         // 0: the host's main record (its call-function service)
    RunFunctions* Functions;  // 4: the run-time services below
    uint8_t Unused0[84 - 8];
    uint32_t ObjectInfoCount; // 84
    uint8_t* ObjectInfoList;  // 88
    uint8_t Unused1[144 - 92];
    uint8_t* SecondaryList; // 144
    uint8_t Unused2[4728 - 148];
    uint8_t* ObjectList; // 4728
    uint8_t Unused3[4];

    // Entry index of the object-info list, or null (logged) for an index not below
    // ObjectInfoCount. Defined by the framework's run-time code.
    uint8_t* GetOIListByIndex(size_t index) const;
};
static_assert(offsetof(RunHeader, Main) == 0,
              "RunHeader::Main lies at byte 0, as the host lays it out");
static_assert(offsetof(RunHeader, Functions) == 4,
              "RunHeader::Functions lies at byte 4, as the host lays it out");
static_assert(offsetof(RunHeader, ObjectInfoCount) == 84,
              "RunHeader::ObjectInfoCount lies at byte 84, as the host lays it out");
static_assert(offsetof(RunHeader, ObjectInfoList) == 88,
              "RunHeader::ObjectInfoList lies at byte 88, as the host lays it out");
static_assert(offsetof(RunHeader, SecondaryList) == 144,
              "RunHeader::SecondaryList lies at byte 144, as the host lays it out");
static_assert(offsetof(RunHeader, ObjectList) == 4728,
              "RunHeader::ObjectList lies at byte 4728, as the host lays it out");

// Edit request of the debugger's edit dialogs: the dialog shows Value or Text and
// writes the user's answer back into it.
struct DebugEditRequest {
    const char16_t* Title; // null: the host's own title
    int32_t Value;         // integer edit: in and out
    char16_t* Text;        // text edit: the buffer, in and out
    int32_t TextLength;    // the buffer's length in characters, terminator included
};
static_assert(offsetof(DebugEditRequest, Title) == 0,
              "DebugEditRequest::Title lies at byte 0, as the host lays it out");
static_assert(offsetof(DebugEditRequest, Value) == 4,
              "DebugEditRequest::Value lies at byte 4, as the host lays it out");
static_assert(offsetof(DebugEditRequest, Text) == 8,
              "DebugEditRequest::Text lies at byte 8, as the host lays it out");
static_assert(offsetof(DebugEditRequest, TextLength) == 12,
              "DebugEditRequest::TextLength lies at byte 12, as the host lays it out");
static_assert(sizeof(DebugEditRequest) == 16,
              "DebugEditRequest is 16 bytes, as the host lays it out");

// Parameter type codes of the host's parameter reads.
enum : int32_t {
    kReadInteger = 0,      // actions and conditions: an integer
    kReadAny = -1,         // actions and conditions: a text pointer or the raw value
    kReadFloat = 2,        // actions, conditions and expressions: a float's bit pattern
    kReadExpInteger = 0,   // expressions: an integer
    kReadExpText = 1,      // expressions: a text pointer
};

// The host's run-time services, reached from the RunHeader. All stdcall.
// String space: flags (0) and a byte count; the host owns the block.
using AllocateStringFunction = void*(KESTRUNE_STDCALL*)(RunData* rd, int32_t flags, int32_t bytes);
// Hands out the next action or condition parameter, read as the type code says.
using GetParameterFunction = int32_t(KESTRUNE_STDCALL*)(RunData* rd, int32_t typeCode, int32_t zero);
// Expression parameters: the first one (index 0) and each next one.
using GetExpressionParameterFunction = int32_t(KESTRUNE_STDCALL*)(RunData* rd, int32_t typeCode,
                                                                  int32_t index);
// Debugger edit dialogs: answer 1 when the user confirmed.
using EditDebugValueFunction = int32_t(KESTRUNE_STDCALL*)(RunData* rd, int32_t zero,
                                                          DebugEditRequest* request);

struct RunFunctions {
    AllocateStringFunction AllocateString;
    GetParameterFunction GetParameter;
    GetExpressionParameterFunction GetFirstExpressionParameter;
    GetExpressionParameterFunction GetNextExpressionParameter;
    EditDebugValueFunction EditInteger;
    EditDebugValueFunction EditText;
};
static_assert(sizeof(RunFunctions) == 24, "RunFunctions is 24 bytes, as the host lays it out");

// Run data block: 676 bytes per object, allocated and filled by the host.
struct RunData {
    uint8_t Unused0[8];
    RunHeader* Header; // 8
    uint8_t Unused1[60 - 12];
    int32_t CalledId; // 60: ID of the action, condition or expression being called
    uint8_t Unused2[120 - 64];
    uint32_t ObjectFlags; // 120
    uint16_t ResultFlags; // 124
    uint8_t Unused3[172 - 126];
    uint8_t* EventParamPosition; // 172
    uint8_t Unused4[672 - 176];
    void* Extension; // 672: the module's slot
};
static_assert(offsetof(RunData, Header) == 8,
              "RunData::Header lies at byte 8, as the host lays it out");
static_assert(offsetof(RunData, CalledId) == 60,
              "RunData::CalledId lies at byte 60, as the host lays it out");
static_assert(offsetof(RunData, ObjectFlags) == 120,
              "RunData::ObjectFlags lies at byte 120, as the host lays it out");
static_assert(offsetof(RunData, ResultFlags) == 124,
              "RunData::ResultFlags lies at byte 124, as the host lays it out");
static_assert(offsetof(RunData, EventParamPosition) == 172,
              "RunData::EventParamPosition lies at byte 172, as the host lays it out");
static_assert(offsetof(RunData, Extension) == 672,
              "RunData::Extension lies at byte 672, as the host lays it out");
static_assert(sizeof(RunData) == 676, "RunData is 676 bytes, as the host lays it out");

constexpr uint16_t kResultFloat = 0x4000;
constexpr uint16_t kResultText = 0x8000;

// Event parameter record: size, code, then the value.
struct EventParam {
    uint16_t Size; // distance to the next record
    uint16_t Code; // parameter code (1 object, 29 new direction, ...)
    // value follows: int16 OiList index for objects, uint32 mask for directions
};
static_assert(sizeof(EventParam) == 4, "EventParam is 4 bytes, as the host lays it out");
constexpr size_t kEventParamValueOffset = 4;

using ActionFunction = int32_t(KESTRUNE_STDCALL*)(RunData* rd, int32_t value1, int32_t value2);
using ConditionFunction = int32_t(KESTRUNE_STDCALL*)(RunData* rd, int32_t value1, int32_t value2);
using ExpressionFunction = int32_t(KESTRUNE_STDCALL*)(RunData* rd, int32_t value);

// Run-object information record, filled by GetRunObjectInfos.
struct RunObjectInfo {
    ConditionFunction* Conditions;   // 0
    ActionFunction* Actions;         // 4
    ExpressionFunction* Expressions; // 8
    uint16_t ConditionCount;         // 12
    uint16_t ActionCount;            // 14
    uint16_t ExpressionCount;        // 16
    uint16_t EditDataSize;           // 18
    uint32_t ObjectFlags;            // 20
    uint8_t Priority;                // 24
    uint8_t Unused25;                // 25: not written
    uint16_t Preferences;            // 26
    uint32_t Identifier;             // 28
    uint16_t Version;                // 32
    uint16_t Unused34;
};
static_assert(offsetof(RunObjectInfo, Conditions) == 0,
              "RunObjectInfo::Conditions lies at byte 0, as the host lays it out");
static_assert(offsetof(RunObjectInfo, Actions) == 4,
              "RunObjectInfo::Actions lies at byte 4, as the host lays it out");
static_assert(offsetof(RunObjectInfo, Expressions) == 8,
              "RunObjectInfo::Expressions lies at byte 8, as the host lays it out");
static_assert(offsetof(RunObjectInfo, ConditionCount) == 12,
              "RunObjectInfo::ConditionCount lies at byte 12, as the host lays it out");
static_assert(offsetof(RunObjectInfo, ActionCount) == 14,
              "RunObjectInfo::ActionCount lies at byte 14, as the host lays it out");
static_assert(offsetof(RunObjectInfo, ExpressionCount) == 16,
              "RunObjectInfo::ExpressionCount lies at byte 16, as the host lays it out");
static_assert(offsetof(RunObjectInfo, EditDataSize) == 18,
              "RunObjectInfo::EditDataSize lies at byte 18, as the host lays it out");
static_assert(offsetof(RunObjectInfo, ObjectFlags) == 20,
              "RunObjectInfo::ObjectFlags lies at byte 20, as the host lays it out");
static_assert(offsetof(RunObjectInfo, Priority) == 24,
              "RunObjectInfo::Priority lies at byte 24, as the host lays it out");
static_assert(offsetof(RunObjectInfo, Preferences) == 26,
              "RunObjectInfo::Preferences lies at byte 26, as the host lays it out");
static_assert(offsetof(RunObjectInfo, Identifier) == 28,
              "RunObjectInfo::Identifier lies at byte 28, as the host lays it out");
static_assert(offsetof(RunObjectInfo, Version) == 32,
              "RunObjectInfo::Version lies at byte 32, as the host lays it out");

// The EDITDATA header (eHeader) is persisted in project files and read byte by byte:
// framework/properties/editdata_format.h describes it.

} // namespace Host
