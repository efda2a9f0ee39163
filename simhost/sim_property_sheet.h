// The host's property-sheet side: the rows of the property table a module inserted
// (call-function code 1), the host's own value objects (INT, DWRD, FLOT, SIZE, INT2, DBLE,
// STRW, STRA, DATA, or any other tag), and the texts a sheet shows for values.
#pragma once

#include "host/property_values.h"
#include "simhost/sim_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One row of the inserted table, copied out.
struct SimPropertyRow {
    uint32_t propId = 0;
    std::u16string title;
    std::u16string info;
    uint32_t hostType = 0;
    uint32_t options = 0;
    const void* param = nullptr;       // the module's creation parameter, still the module's
    std::vector<std::u16string> items; // a combo box's items, from its parameter

    uint16_t TypeCode() const { return static_cast<uint16_t>(hostType % 1000); }
    bool HasCheckbox() const { return (options & 0x1) != 0; }
    bool IsFolderEnd() const { return propId == 0x7FFFF; }
    // Text, Folder, FolderEnd, Edit button, Group: rows with nothing to edit.
    bool IsStatic() const;
    // Checkbox rows: the value is the checkbox.
    bool IsCheckbox() const { return TypeCode() == 10; }
};

// The rows of the table the host was given last, up to its zero row (at most 100000).
std::vector<SimPropertyRow> InsertedPropertyRows(const SimHost& host);
// The name of a row's type code ("Edit spin"), or "custom" / "type N".
std::string SimPropertyTypeName(uint16_t code);

// A value object of the host's own, kept alive by this holder. The module reads it and
// never releases it.
class SimHostValue {
  public:
    static SimHostValue Int(int32_t value);
    static SimHostValue Dword(uint32_t value);
    static SimHostValue Float(float value);
    static SimHostValue Size(int32_t width, int32_t height);
    static SimHostValue Int64(int64_t value);
    static SimHostValue Double(double value);
    static SimHostValue Wide(const std::u16string& text);
    static SimHostValue Ansi(const std::string& text);
    static SimHostValue Data(const std::u16string& text);
    // An object that answers tag and carries nothing the module knows.
    static SimHostValue Other(uint32_t tag);

    Host::PropValue* Object() const { return reinterpret_cast<Host::PropValue*>(object_.get()); }

  private:
    std::shared_ptr<uint8_t> object_;
    std::shared_ptr<std::u16string> wide_;
    std::shared_ptr<std::string> ansi_;
};

// What the sheet shows for a value object the module answered (by its class tag); a
// combo index is shown with its item. "<none>" for null.
std::string DescribePropValue(Host::PropValue* value, const SimPropertyRow& row);

// The range an Edit spin or Edit slider row's control keeps its value in: the module's
// creation parameter (minimum, maximum). False for other rows, and when the definition
// gives no range the control could keep (minimum not below maximum; both keys absent
// give 0 and 0).
bool SheetRange(const SimPropertyRow& row, int32_t* minimum, int32_t* maximum);

// The host object the sheet would hand over for a typed-in text: a number for integer
// rows, "W x H" or "W,H" for sizes, an item's text or index for combo boxes, the text for
// text rows. False with a reason when the text does not fit the row. A number outside a
// spin's or slider's range becomes the nearest end of it, as the control keeps it; note
// (when given) then says so, and is cleared otherwise.
bool PropValueFromText(const SimPropertyRow& row, const std::string& text, SimHostValue* value,
                       std::string* error, std::string* note = nullptr);
