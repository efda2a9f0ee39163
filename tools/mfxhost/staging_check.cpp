/*
 * Works out which definition file belongs to a module and tells whether the module read that one.
 * The expected path is the module's own folder joined to its file name with the extension replaced
 * by .json. The expected path and the path read both pass through PathKey before they are
 * compared, so letter case in ASCII and the style of separator cannot cause a mismatch.
 */
#include "tools/mfxhost/staging_check.h"

#include "tools/mfxhost/text.h"

namespace Mfxhost {

namespace {
bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}
} // namespace

std::u16string FileNameOf(const std::u16string& path) {
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

std::u16string PathKey(const std::u16string& path) {
    std::u16string key = path;
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c == u'/') c = u'\\';
    }
    return key;
}

std::u16string DefinitionFileName(const std::u16string& modulePath) {
    std::u16string name = FileNameOf(modulePath);
    // Only the last dot counts: "My.Ext.mfx" gives "My.Ext.json", and a name without a dot just
    // gains ".json".
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    return name + u".json";
}

std::string DefinitionMismatch(const std::u16string& modulePath, const std::u16string& read) {
    const std::u16string name = DefinitionFileName(modulePath);
    const std::u16string expected =
        modulePath.substr(0, modulePath.size() - FileNameOf(modulePath).size()) + name;
    // An empty path counts as a mismatch and is worded below as the embedded definition.
    if (!read.empty() && PathKey(read) == PathKey(expected)) return std::string();
    return "it was staged as " + Utf8(name) + " and the module read " +
           (read.empty() ? std::string("its embedded definition") : Utf8(read)) + " instead";
}

} // namespace Mfxhost
