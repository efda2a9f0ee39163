// Saved EDITDATA files, their dump, and the sheet rows of a loaded one.
#include "tools/mfxhost/editdata_file.h"

#include "framework/properties/editdata_format.h"
#include "tools/mfxhost/text.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Mfxhost {

using Kestrune::LoadU16;
using Kestrune::LoadU32;

// Loads a saved EDITDATA file into a host block, prints it as an annotated dump, and runs single
// edits on its property rows. EditRowOfFile ties the editing half together: it loads the block,
// has the module insert its rows, finds one by title, hands it to the caller's edit and frees the
// block. DumpEditData works on plain bytes and needs no module; it walks header, block head,
// checkbox bits and entries in order, testing each length before it reads. The module and the host
// share the block, so the size in its first four bytes has to match what was allocated.
void* LoadEditDataFile(SimHost& host, const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadHostFile(path, bytes)) {
        error = "cannot read " + path;
        return nullptr;
    }
    // The upper bound keeps the cast to uint32_t below exact; the lower one guarantees the four
    // size bytes exist before LoadU32 reads them.
    if (bytes.size() < 20 || bytes.size() > 0x7FFFFFFF) {
        error = path + " holds " + std::to_string(bytes.size()) +
                " bytes: an EDITDATA has at least its 20-byte header";
        return nullptr;
    }
    const uint32_t size = uint32_t(bytes.size());
    void* edPtr = host.NewEditData(size);
    if (!edPtr) {
        error = "out of memory";
        return nullptr;
    }
    std::memcpy(edPtr, bytes.data(), size);
    const uint32_t stored = LoadU32(reinterpret_cast<const uint8_t*>(bytes.data()));
    if (stored != size) {
        Err("mfxhost: note: " + path + " says it holds " + std::to_string(stored) +
            " bytes but holds " + std::to_string(size) + "; the host gives the module " +
            std::to_string(size) + "\n");
        // Only the block is corrected, not the file: with 120 bytes that claim to be 100, the
        // module sees 120.
        std::memcpy(edPtr, &size, 4);
    }
    return edPtr;
}

// The length comes from the host, not from the block's first four bytes. The result is a copy that
// may hold zero bytes and outlives the block.
std::string EditDataBytes(const SimHost& host, void* edPtr) {
    const uint32_t size = host.EditDataSize(edPtr);
    return size ? std::string(static_cast<const char*>(edPtr), size) : std::string();
}

// Existing content is dropped on opening, so bytes must be the whole file. Binary mode keeps
// line-feed bytes from being translated on Windows.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

namespace {

// Gives exactly that many digits, highest first: 0x1A with 4 digits is "001A". Higher digits are
// cut off, and more than 8 would shift past the value's width.
std::string HexDigits(uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = digits - 1; i >= 0; --i)
        out += kDigits[(value >> (4 * i)) & 15];
    return out;
}

std::string HexBytes(const uint8_t* p, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += (i ? " " : "") + HexDigits(p[i], 2);
    return out;
}

// One dump line: offset, up to 8 bytes of hex, the field and its meaning.
std::string Line(uint32_t offset, const uint8_t* p, size_t n, const std::string& field,
                 const std::string& meaning) {
    // Eight bytes take 23 characters with their spaces, and " .." makes 26, the width the column
    // is padded to.
    std::string hex = HexBytes(p, n < 8 ? n : 8);
    if (n > 8) hex += " ..";
    return "  " + HexDigits(offset, 4) + "  " + Pad(hex, 26) + "  " + Pad(field, 20) + meaning +
           "\n";
}

std::string Quoted(const uint8_t* p, size_t n) {
    return "\"" + std::string(reinterpret_cast<const char*>(p), n) + "\"";
}

// The decoded value of an entry by its type code; empty when there is nothing to show.
std::string ValueText(uint16_t type, const uint8_t* v, uint32_t n) {
    // Cases are grouped by how the value is stored, not by what the property is. Fixed-size
    // readings test n first, so a value of the wrong length shows nothing instead of reading into
    // the next entry.
    switch (type) {
    case 5:
    case 7:
    case 16:
    case 19:
    case 20:
    case 22:
    case 24:
    case 25:
    case 26:
        return Quoted(v, n);
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
        return n == 4 ? std::to_string(int32_t(LoadU32(v))) : "";
    case 21:
    case 27:
        if (n == 4) {
            // The bits are copied, not converted: 0x3F800000 prints as 1, where a cast would give
            // 1065353216.
            const uint32_t bits = LoadU32(v);
            float f = 0;
            std::memcpy(&f, &bits, 4);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", double(f));
            return buffer;
        }
        return "";
    case 8:
        return n == 8 ? std::to_string(int32_t(LoadU32(v))) + " x " +
                            std::to_string(int32_t(LoadU32(v + 4)))
                      : "";
    case 23:
        return n >= 2 ? std::to_string(LoadU16(v)) + " image(s)" : "";
    default:
        return "";
    }
}

} // namespace

std::string DumpEditData(const std::string& text) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(text.data());
    const uint32_t size = uint32_t(text.size());
    std::string out = "EDITDATA, " + std::to_string(size) + " bytes\n";
    if (size < 20) return out + "  (shorter than its 20-byte header)\n";
    out += "eHeader\n";
    const char* const header[] = {"extSizeBytes", "extCapacityBytes", "extVersion", "extObjectId",
                                  "extPrivateOffset"};
    for (uint32_t i = 0; i < 5; ++i)
        out += Line(i * 4, b + i * 4, 4, header[i], std::to_string(LoadU32(b + i * 4)));
    const uint32_t block = LoadU32(b + 16);
    if (block == 0)
        return out + "  (no Kestrune::Properties block: data from before smart properties)\n";
    // The first test must come first: with block above size, the unsigned subtraction would wrap
    // and look large enough. In 100 bytes, a block at 90 leaves 10 and is refused.
    if (block > size || size - block < 20)
        return out + "  (the block offset lies outside the data)\n";

    const uint8_t* h = b + block;
    out += "Kestrune::Properties (at " + std::to_string(block) + ")\n";
    out += Line(block, h, 4, "magic", Quoted(h, 4));
    out += Line(block + 4, h + 4, 4, "hashTitlesAndTypes",
                "complement of 0x" + HexDigits(~LoadU32(h + 4), 8));
    out +=
        Line(block + 8, h + 8, 4, "hashTypes", "complement of 0x" + HexDigits(~LoadU32(h + 8), 8));
    const uint16_t count = LoadU16(h + 12);
    out += Line(block + 12, h + 12, 2, "propCount", std::to_string(count));
    out += Line(block + 14, h + 14, 2, "reserved", std::to_string(LoadU16(h + 14)));
    out += Line(block + 16, h + 16, 4, "totalSizeBytes", std::to_string(LoadU32(h + 16)));

    const uint32_t bitsAt = block + 20;
    // One bit per property, rounded up to whole bytes: 10 properties need 2 bytes, 8 need 1, none
    // need 0.
    const uint32_t bitBytes = count / 8 + (count % 8 ? 1 : 0);
    // The block head was found to fit, so bitsAt is at most size and the subtraction cannot wrap.
    if (bitBytes > size - bitsAt) return out + "  (the checkbox bits run past the data)\n";
    out += "checkbox bits\n";
    std::string checked;
    // Bits run from the lowest of each byte: property 10 is bit 2 of the second byte.
    for (uint32_t i = 0; i < count; ++i)
        if ((b[bitsAt + i / 8] >> (i % 8)) & 1)
            checked += (checked.empty() ? "" : ", ") + std::to_string(i);
    out += Line(bitsAt, b + bitsAt, bitBytes, "checkboxBits",
                bitBytes ? "set: " + (checked.empty() ? std::string("none") : checked) : "none");

    out += "entries\n";
    uint32_t at = bitsAt + bitBytes;
    for (uint32_t i = 0; i < count; ++i) {
        // Seven bytes are the fixed part of an entry: size (4), type (2) and title length (1).
        // Here at never exceeds size, which keeps the subtraction valid.
        if (size - at < 7) return out + "  (entry " + std::to_string(i) + " runs past the data)\n";
        const uint32_t entrySize = LoadU32(b + at);
        const uint16_t type = LoadU16(b + at + 4);
        const uint8_t titleLength = b[at + 6];
        // The lower bound keeps valueSize from wrapping and moves at forward by 7 or more; the
        // upper bound keeps at within the data. After a bad size the next entry cannot be located,
        // so the dump ends.
        if (entrySize < 7u + titleLength || entrySize > size - at)
            return out + Line(at, b + at, 7, "#" + std::to_string(i),
                              "entrySize " + std::to_string(entrySize) +
                                  " does not fit: the rest is not read");
        std::string meaning = SimPropertyTypeName(type) + " " + Quoted(b + at + 7, titleLength) +
                              ", " + std::to_string(entrySize) + " bytes";
        // An entry of 16 bytes with a 5-letter title leaves 4 value bytes, starting 12 bytes into
        // it.
        const uint32_t valueSize = entrySize - 7 - titleLength;
        const std::string value = ValueText(type, b + at + 7 + titleLength, valueSize);
        if (!value.empty()) meaning += ", value " + value;
        // For this type the state lives in the shared bits, indexed by the entry's position, not
        // in the entry's own value.
        if (type == 10 && i / 8 < bitBytes)
            meaning += (b[bitsAt + i / 8] >> (i % 8)) & 1 ? ", checked" : ", not checked";
        out += Line(at, b + at, entrySize, "#" + std::to_string(i), meaning);
        at += entrySize;
    }
    if (at != size) out += "  (" + std::to_string(size - at) + " bytes after the last entry)\n";
    return out;
}

// Earlier recorded calls are cleared first, so the rows come from this request alone. A module
// without GetProperties adds none.
std::vector<SimPropertyRow> SheetRows(Session& session, void* edPtr) {
    session.host.ClearCalls();
    if (session.module.GetProperties) session.module.GetProperties(session.host.Record(), edPtr, 1);
    return InsertedPropertyRows(session.host);
}

// The first match wins when titles repeat. The pointer leads into rows and is valid only while
// that vector lives unchanged.
const SimPropertyRow* FindRow(const std::vector<SimPropertyRow>& rows, const std::string& title) {
    for (const SimPropertyRow& row : rows)
        if (!row.IsFolderEnd() && Utf8(row.title) == title) return &row;
    return nullptr;
}

std::string ShownValue(Session& session, void* edPtr, const SimPropertyRow& row) {
    if (!session.module.GetPropValue) return "<none>";
    Host::PropValue* value = session.module.GetPropValue(session.host.Record(), edPtr, row.propId);
    const std::string text = DescribePropValue(value, row);
    // Released only after the text is built, since DescribePropValue reads the value.
    if (value && value->table) value->table->Release(value);
    return text;
}

int EditRowOfFile(Session& session, const std::string& path, const std::string& title,
                  const RowEdit& edit) {
    std::string error;
    void* edPtr = LoadEditDataFile(session.host, path, error);
    if (!edPtr) {
        Err("mfxhost: " + error + "\n");
        return kExitModuleFailure;
    }
    const std::vector<SimPropertyRow> rows = SheetRows(session, edPtr);
    const SimPropertyRow* row = FindRow(rows, title);
    // This answer stands unless a row is found and edit replaces it.
    int result = kExitUsage;
    if (!row)
        Err("mfxhost: no property is titled \"" + title + "\"\n");
    else
        result = edit(edPtr, *row);
    // The host is asked for the current block because edit may have moved it. Both outcomes of the
    // search pass here, so the block is freed either way.
    session.host.FreeEditData(session.host.CurrentEditData(edPtr));
    return result;
}

// The note follows the path directly, so the caller supplies any space or punctuation before it.
int WriteBack(const std::string& path, const std::string& bytes, const std::string& note) {
    if (!WriteFileBytes(path, bytes)) {
        Err("mfxhost: cannot write " + path + "\n");
        return kExitModuleFailure;
    }
    Out("written to " + path + note + "\n");
    return kExitSuccess;
}

} // namespace Mfxhost
