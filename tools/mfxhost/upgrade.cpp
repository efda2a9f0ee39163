// mfxhost upgrade OLD NEW: converts a saved EDITDATA through the module's
// UpdateEditStructure, writes the new EDITDATA to NEW and says which properties kept
// their stored values and which were reset to their defaults.
#include "platform/os.h"
#include "tools/mfxhost/boxes.h"
#include "tools/mfxhost/command.h"
#include "tools/mfxhost/session.h"
#include "tools/mfxhost/text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace Mfxhost {

namespace {

// Put together byte by byte, low byte first, so p needs no alignment and the result does not
// depend on the byte order of the machine. The caller must know that 4 bytes are there.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The path is UTF-8 text; u8path converts it to the form the platform's file functions expect.
    // An existing file is emptied on opening.
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::string Layout(const std::vector<uint8_t>& bytes) {
    // The word at byte 16 of the header locates the properties block, and 0 means there is none.
    // Run has checked for the 20 header bytes before it calls this.
    const uint32_t offset = U32(bytes.data() + 16);
    if (offset == 0) return "pre-smart layout";
    return "Kestrune::Properties block at offset " + std::to_string(offset);
}

// The property titles the report box lists as reset ("• Title" lines after "namely:").
std::multiset<std::string> ResetTitles(const std::vector<ShownBox>& boxes, bool* reported) {
    std::multiset<std::string> titles;
    *reported = false;
    for (const ShownBox& shown : boxes) {
        // Only a title that begins with this text counts. reported is set even when such a box has
        // no list, which means that the data was converted and nothing was reset.
        if (Utf8(shown.box.title).find("Upgraded properties") != 0) continue;
        *reported = true;
        const std::string text = Utf8(shown.box.text);
        const size_t list = text.find("namely:\n");
        if (list == std::string::npos) continue;
        // 8 is the length of "namely:" and its line break, so the scan starts on the first line of
        // the list.
        size_t at = list + 8;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            const std::string bullet = "\xE2\x80\xA2 ";
            // Lines without the bullet are skipped, so text that follows the list does not end up
            // among the titles.
            if (line.compare(0, bullet.size(), bullet) == 0)
                titles.insert(line.substr(bullet.size()));
            at = end + 1;
        }
    }
    return titles;
}

// A value as the eye reads it: short texts quoted, 4 and 8 bytes as numbers, else hex.
std::string ShowValue(uint16_t typeId, const uint8_t* value, uint32_t size) {
    const bool text = typeId == 5 || typeId == 7 || typeId == 16 || typeId == 19 || typeId == 20 ||
                      typeId == 22 || typeId == 24 || typeId == 25 || typeId == 26;
    if (text) {
        // The size bounds the text, not a terminator. More than 60 bytes are cut at byte 60 and
        // marked with dots.
        std::string shown(reinterpret_cast<const char*>(value), size < 60 ? size : 60);
        return "\"" + shown + (size > 60 ? "...\"" : "\"");
    }
    // The bits go through an integer and memcpy because reading them through a float pointer would
    // break the aliasing rules and might be misaligned.
    if ((typeId == 21 || typeId == 27) && size == 4) {
        float f;
        const uint32_t bits = U32(value);
        std::memcpy(&f, &bits, 4);
        return std::to_string(f);
    }
    // Read as signed, so the bytes FF FF FF FF show as -1. The float types had to be handled
    // before this line, as they are 4 bytes long too.
    if (size == 4) return std::to_string(int32_t(U32(value)));
    if (typeId == 8 && size == 8)
        return std::to_string(int32_t(U32(value))) + " x " +
               std::to_string(int32_t(U32(value + 4)));
    if (typeId == 23 && size >= 2) return std::to_string(U16(value)) + " image(s)";
    std::string hex;
    // What no form above has claimed is dumped as hex, at most 24 bytes, with dots when there are
    // more. A size of 0 gives "(no value)".
    for (uint32_t i = 0; i < size && i < 24; ++i)
        hex += (i ? " " : "") + Hex(value[i], 2);
    return size ? hex + (size > 24 ? " ..." : "") : "(no value)";
}

int Prepare(Invocation& invocation) {
    if (invocation.args.size() != 2)
        return UsageError("upgrade needs the old EDITDATA file and the file to write: upgrade OLD "
                          "NEW");
    // The command has no options of its own, so an argument with a leading dash is refused instead
    // of being taken for a file name.
    for (const std::string& arg : invocation.args)
        if (!arg.empty() && arg[0] == '-') return UsageError("unknown option \"" + arg + "\"");
    // The report box lists what was reset whatever the user's Kestrune.ini says; the file
    // lives only in the staged copy of the module's folder.
    invocation.files.push_back(
        SimHostFile{u"..\\Kestrune.ini", "SmartPropertiesUpgradeBox=always\n"});
    return kContinue;
}

int Run(Session& session) {
    const std::string& oldPath = session.invocation->args[0];
    const std::string& newPath = session.invocation->args[1];
    std::string file;
    if (!ReadHostFile(oldPath, file)) {
        Err("mfxhost: cannot read " + oldPath + "\n");
        return kExitUsage;
    }
    std::vector<uint8_t> old(file.begin(), file.end());
    if (old.size() < 20) {
        Err("mfxhost: " + oldPath + " holds " + std::to_string(old.size()) +
            " bytes: an EDITDATA starts with a 20-byte header\n");
        return kExitUsage;
    }
    // The module reads as far as extSizeBytes says: the block must hold that much.
    if (U32(old.data()) != old.size()) {
        Err("mfxhost: " + oldPath + " holds " + std::to_string(old.size()) +
            " bytes, but its extSizeBytes says " + std::to_string(U32(old.data())) + "\n");
        return kExitUsage;
    }
    if (!session.module.UpdateEditStructure) {
        Err("mfxhost: the module does not export UpdateEditStructure\n");
        return kExitModuleFailure;
    }

    void* block = session.host.NewEditData(uint32_t(old.size()));
    std::memcpy(block, old.data(), old.size());
    SetBoxContext("UpdateEditStructure");
    TakeShownBoxes();
    void* handle = session.module.UpdateEditStructure(session.host.Record(), block);
    bool reported = false;
    const std::multiset<std::string> reset = ResetTitles(TakeShownBoxes(), &reported);
    const uint32_t oldVersion = U32(old.data() + 8);
    const uint32_t versionAfter = U32(static_cast<const uint8_t*>(block) + 8);
    session.host.FreeEditData(block);

    Out("old: " + oldPath + ", " + std::to_string(old.size()) + " bytes, extVersion " +
        std::to_string(oldVersion) + ", " + Layout(old) + "\n");
    if (!handle) {
        if (versionAfter != oldVersion)
            Out("The property layout is unchanged: the old EDITDATA is kept and only marked as "
                "extVersion " +
                std::to_string(versionAfter) + " in place.\n");
        Out("UpdateEditStructure answered null: nothing converted, " + newPath + " not written.\n");
        return kExitModuleFailure;
    }
    const uint8_t* locked = static_cast<const uint8_t*>(Os::GlobalLockBlock(handle));
    std::vector<uint8_t> converted;
    if (locked) converted.assign(locked, locked + U32(locked));
    Os::GlobalUnlockBlock(handle);
    Os::GlobalFreeBlock(handle);
    if (converted.size() < 40) {
        Err("mfxhost: the module answered an EDITDATA too small to hold its header\n");
        return kExitModuleFailure;
    }
    if (!WriteHostFile(newPath, converted)) {
        Err("mfxhost: cannot write " + newPath + "\n");
        return kExitModuleFailure;
    }
    const uint32_t count = U16(converted.data() + 32);
    Out("new: " + newPath + ", " + std::to_string(converted.size()) + " bytes, extVersion " +
        std::to_string(U32(converted.data() + 8)) + ", " + std::to_string(count) + " properties\n");
    if (!reported)
        Out("(taken over unchanged: the property layout is the same)\n");
    else
        Out("(the report box shows on every conversion here, as SmartPropertiesUpgradeBox=always; "
            "the editor shows it as the user's Kestrune.ini says, by default only when a "
            "property was reset)\n");

    // Walk the new block (the module wrote it; still checked against its size).
    std::vector<std::string> copied, defaulted;
    std::multiset<std::string> pending = reset;
    uint32_t at = 40 + (count + 7) / 8;
    for (uint32_t i = 0; i < count && at + 7 <= converted.size(); ++i) {
        const uint8_t* e = converted.data() + at;
        const uint32_t size = U32(e);
        const uint16_t type = U16(e + 4);
        const uint32_t titleLength = e[6];
        if (size < 7 + titleLength || size > converted.size() - at) break;
        const std::string title(reinterpret_cast<const char*>(e + 7), titleLength);
        at += size;
        if (title.empty()) continue; // Text, Folder, Group: nothing stored
        const bool checked = (converted[40 + i / 8] >> (i % 8)) & 1;
        const std::string shown =
            type == 10 ? (checked ? "checked" : "not checked")
                       : ShowValue(type, e + 7 + titleLength, size - 7 - titleLength);
        const std::string line = "  " + Pad(title, 28) + " " + shown + "\n";
        auto found = pending.find(title);
        if (found != pending.end()) {
            defaulted.push_back(line);
            while ((found = pending.find(title)) != pending.end())
                pending.erase(found);
        } else {
            copied.push_back(line);
        }
    }
    Out("copied (" + std::to_string(copied.size()) + "):\n");
    for (const std::string& line : copied)
        Out(line);
    Out("reset to the default (" + std::to_string(defaulted.size()) + "):\n");
    for (const std::string& line : defaulted)
        Out(line);
    return kExitSuccess;
}

} // namespace

extern const Command kCommand_upgrade = {
    "upgrade", "upgrade OLD NEW",
    "converts the saved EDITDATA in OLD to the current layout (UpdateEditStructure),\n"
    "writes it to NEW and lists what was copied and what was reset (a property the\n"
    "new build adds counts as reset); no file and exit code 1 when the module keeps\n"
    "the old data. The report box shows on every conversion here\n"
    "(SmartPropertiesUpgradeBox=always); users see it as their Kestrune.ini says",
    &Prepare, &Run};

} // namespace Mfxhost
