#include "tools/mfxhost/run_script.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace Mfxhost {

namespace {

// The carriage return counts as a space, so files with Windows line ends parse the same.
bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of a line; quoted words keep their spaces. False with a reason.
bool Words(const std::string& line, std::vector<ScriptValue>& words, std::string& error) {
    size_t at = 0;
    while (at < line.size()) {
        if (Space(line[at])) {
            ++at;
            continue;
        }
        // A # opens a comment only where a word could start; a#b stays one word.
        if (line[at] == '#') break;
        ScriptValue word;
        if (line[at] == '"') {
            word.quoted = true;
            bool closed = false;
            for (++at; at < line.size(); ++at) {
                const char c = line[at];
                if (c == '"') {
                    closed = true;
                    ++at;
                    break;
                }
                // \n and \t become a line break and a tab; any other escaped character, such as a
                // quote or backslash, stands for itself.
                if (c == '\\' && at + 1 < line.size()) {
                    const char next = line[++at];
                    word.text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
                } else {
                    word.text += c;
                }
            }
            if (!closed) {
                error = "a text without its closing quote";
                return false;
            }
            if (at < line.size() && !Space(line[at]) && line[at] != '#') {
                error = "a space is needed after a quoted text";
                return false;
            }
        } else {
            // Inside a bare word quotes and backslashes are ordinary characters.
            while (at < line.size() && !Space(line[at]))
                word.text += line[at++];
        }
        words.push_back(word);
    }
    return true;
}

// Decimal only, so 010 is 10 here. The upper limit is the largest int16_t, the type in which an ID
// is passed to the module's tables.
bool Id(const ScriptValue& word, int& id) {
    if (word.quoted || word.text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word.text.c_str(), &end, 10);
    if (*end || errno || value < 0 || value > 32767) return false;
    id = int(value);
    return true;
}

bool Milliseconds(const ScriptValue& word, uint32_t& milliseconds) {
    if (word.quoted || word.text.empty() || word.text[0] < '0' || word.text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(word.text.c_str(), &end, 10);
    if (*end || errno || value > UINT32_MAX) return false;
    milliseconds = uint32_t(value);
    return true;
}

} // namespace

bool ParseRunScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
    int number = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        ++number;
        std::vector<ScriptValue> words;
        std::string why;
        if (!Words(row, words, why)) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
        if (words.empty()) continue;
        ScriptLine line;
        line.line = number;
        line.verb = words[0].text;
        const auto fail = [&](const std::string& reason) {
            error = std::to_string(number) + ": " + reason;
            return false;
        };
        if (words[0].quoted) return fail("a line starts with what to call, not a text");
        if (line.verb == "action" || line.verb == "condition" || line.verb == "expression") {
            if (words.size() < 2 || !Id(words[1], line.id))
                return fail(line.verb + " needs its ID (0 to 32767)");
            line.values.assign(words.begin() + 2, words.end());
        } else if (line.verb == "handle" || line.verb == "pause" || line.verb == "continue") {
            if (words.size() != 1) return fail(line.verb + " takes nothing more");
        } else if (line.verb == "debug") {
            if (words.size() < 2) return fail("debug needs tree, item ID or edit ID VALUE");
            line.what = words[1].text;
            if (line.what == "tree") {
                if (words.size() != 2) return fail("debug tree takes nothing more");
            } else if (line.what == "item" || line.what == "edit") {
                const size_t wanted = line.what == "item" ? 3 : 4;
                if (words.size() != wanted || !Id(words[2], line.id))
                    return fail(line.what == "item" ? "debug item needs an item ID"
                                                    : "debug edit needs an item ID and a value "
                                                      "(or cancel)");
                if (line.what == "edit") line.values.push_back(words[3]);
            } else {
                return fail("debug is followed by tree, item or edit, not \"" + line.what + "\"");
            }
        } else if (line.verb == "wait") {
            if (words.size() != 2 || !Milliseconds(words[1], line.milliseconds))
                return fail("wait needs the milliseconds to let pass (0 to 4294967295)");
        } else {
            return fail("unknown call \"" + line.verb +
                        "\" (action, condition, expression, handle, pause, continue, debug, "
                        "wait)");
        }
        lines.push_back(line);
    }
    return true;
}

} // namespace Mfxhost
