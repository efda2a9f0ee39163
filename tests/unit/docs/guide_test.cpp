// The author's guide (docs/authors-guide.md) against the code it describes: its JSON
// parses and loads without a box, its mfxhost output is what mfxhost prints, its CMake
// call and argument table are what cmake/Kestrune.cmake takes, and its type tables give
// the framework's codes. The conventions are written at the top of the guide.
#include "tests/unit/docs/guide_blocks.h"

#include "framework/ace/ace_records.h"
#include "framework/json/json.h"
#include "framework/properties/property_types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using GuideBlocks::Block;
using GuideBlocks::Page;
using GuideBlocks::Table;

// The tests read the guide once into a shared Page of blocks and tables, then hold each part
// against the thing it describes. JSON blocks go through the framework's parser, and definition,
// file, sh and mfxhost blocks run in page order in a temporary folder, so a later command can use
// files written by an earlier block. CMake calls and the argument table are compared with keyword
// lists read out of cmake/Kestrune.cmake, and the type tables with the framework's lookup
// functions. Minimum counts keep a guide that lost its examples from passing with nothing checked.
const char kGuide[] = KESTRUNE_SOURCE_DIR "/docs/authors-guide.md";

// Parsed at the first call and kept for the whole run, so references to its blocks and pointers to
// its tables stay valid in every test.
const Page& Guide() {
    static const Page page = GuideBlocks::ParseFile(kGuide);
    return page;
}

// A file that cannot be opened gives an empty string, not an error, so callers notice a missing
// file only by what they fail to find in the text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The build's bin folder, where mfxhost lies beside the tests.
std::string BinFolder() {
    char self[PATH_MAX] = {};
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure the path is empty and so is the folder; otherwise "/build/bin/guide_test" gives
    // "/build/bin".
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, length > 0 ? size_t(length) : 0);
    return path.substr(0, path.rfind('/'));
}

// Gives a failure message the place and the opening fence of the block, such as
// docs/authors-guide.md:12: ```json file a.json.
std::string Where(const Block& block) {
    return std::string("docs/authors-guide.md:") + std::to_string(block.line) + ": ```" +
           block.language + (block.rest.empty() ? "" : " " + block.rest);
}

// Only tells whether the text parses: the tree is freed at once, and error is written only on
// failure.
bool Parses(const std::string& text, std::string* error) {
    char message[256] = {};
    Kestrune::json_value* root = Kestrune::ParseJSON(text.c_str(), text.size(), message,
                                                     sizeof message);
    if (!root) {
        *error = message;
        return false;
    }
    Kestrune::FreeJSON(root);
    return true;
}

// Used on both the shown and the printed text, so trailing spaces, carriage returns and closing
// blank lines cannot make them differ. Blank lines in the middle count: "a \r\n\nb\n\n" becomes
// "a", "", "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) // a closing blank line is not shown
        lines.pop_back();
    return lines;
}

// Whether the shown lines are the output, a line "..." standing for any run of lines.
bool Matches(const std::vector<std::string>& shown, const std::vector<std::string>& actual) {
    // Starts with one piece, and each "..." opens another, so n of them give n + 1 pieces, some
    // perhaps empty. {"a", "...", "d"} becomes {"a"} and {"d"}; {"...", "d"} becomes an empty
    // piece and {"d"}.
    std::vector<std::vector<std::string>> pieces(1);
    for (const std::string& line : shown) {
        if (line == "...")
            pieces.emplace_back();
        else
            pieces.back().push_back(line);
    }
    // The length test comes first so that the loop cannot index past the output. An empty piece
    // fits at any position up to and including the end.
    auto at = [&](const std::vector<std::string>& piece, size_t position) {
        if (position + piece.size() > actual.size()) return false;
        for (size_t k = 0; k < piece.size(); ++k)
            if (actual[position + k] != piece[k]) return false;
        return true;
    };
    // The first piece starts the output, the last ends it; those between come in order.
    if (!at(pieces.front(), 0)) return false;
    // Without "..." the single piece must be the whole output; otherwise a shown prefix would
    // pass.
    if (pieces.size() == 1) return pieces.front().size() == actual.size();
    // The cursor is the first output line not yet claimed by a piece, which keeps pieces in order
    // and from overlapping.
    size_t cursor = pieces.front().size();
    // Each middle piece takes the earliest place it fits. That leaves the most lines for the
    // pieces after it, so no other placement need be tried.
    for (size_t p = 1; p + 1 < pieces.size(); ++p) {
        size_t position = cursor;
        // Position may equal the output size so that an empty piece can match at the very end; one
        // step further means the piece was not found.
        while (position <= actual.size() && !at(pieces[p], position))
            ++position;
        if (position > actual.size()) return false;
        cursor = position + pieces[p].size();
    }
    const std::vector<std::string>& last = pieces.back();
    // The size comparison must precede the subtraction, which is unsigned and would wrap. With
    // output a b c d, showing a ... c ... puts the cursor at 3 and the empty last piece at 4,
    // which matches; a ... b d puts its last piece at 2, where c is not b.
    return last.size() <= actual.size() && actual.size() - last.size() >= cursor &&
           at(last, actual.size() - last.size());
}

// A folder of the test's own in which the guide's commands run, in page order.
class GuideExamples : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/guide_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // folder_ is still empty if SetUp failed, and then there is nothing to remove.
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    struct Result {
        // -1 when the shell did not exit normally, for example when a signal ended it.
        int exitCode;
        std::string output;
    };
    // A shell command line in the folder, mfxhost on the PATH; standard error follows
    // standard output, as the terminal shows them.
    Result Shell(const std::string& line) const {
        // Every call rewrites this one file, so its text is read back before Shell returns.
        const std::string out = folder_ + "/.output";
        // The braces make the redirection cover the whole line, even one with several commands,
        // and && keeps the line from running if cd fails. The bin folder goes first in PATH so
        // that this build's mfxhost is found before an installed one. Each call is a new shell:
        // files last from one line to the next, but a cd or a variable does not.
        const std::string command = "cd '" + folder_ + "' && PATH='" + BinFolder() +
                                    "':\"$PATH\" && { " + line + " ; } >'" + out + "' 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out)};
    }
    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps the block's bytes unchanged. The temporary stream closes at the end of
        // the statement, so the file is complete before the next command reads it; a later block
        // with the same name replaces it.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
    }
    // Loading the definition, asking what the editor asks and creating an object show
    // no box.
    void ExpectLoadsWithoutBoxes(const Block& block, const std::string& name) const {
        const Result lint = Shell("mfxhost lint '" + name + "'");
        EXPECT_EQ(lint.exitCode, 0) << Where(block) << "\n" << lint.output;
        // rfind from position 0 is a starts-with test: whatever lint prints after "no problems:"
        // is left open.
        EXPECT_EQ(lint.output.rfind(name + ": no problems:", 0), 0u)
            << Where(block) << "\n"
            << lint.output;
        // The inner redirection drops standard output, so the captured text is standard error
        // alone, and anything in it fails the block.
        const Result create =
            Shell("mfxhost --definition '" + name + "' create .guide-object.bin >/dev/null");
        EXPECT_EQ(create.exitCode, 0) << Where(block) << "\n" << create.output;
        EXPECT_EQ(create.output, "") << Where(block);
    }

    // Empty until mkdtemp has succeeded; TearDown relies on that.
    std::string folder_;
};

// The empty form is JSON that is only parsed. The other three are also written to the folder by
// RunAsShown, and "definition" and "properties" are loaded as well.
const std::set<std::string> kJsonForms = {"", "definition", "file", "properties"};

TEST(Guide, EveryBlockNamesACheckOrIsShownOnly) {
    ASSERT_TRUE(Guide().read) << kGuide;
    int checked = 0;
    for (const Block& block : Guide().blocks) {
        SCOPED_TRACE(Where(block));
        const std::string form = block.words.empty() ? "" : block.words[0];
        if (block.language == "json") {
            EXPECT_EQ(kJsonForms.count(form), 1u) << "unknown json form \"" << form << "\"";
            if (form == "definition" || form == "file") {
                EXPECT_EQ(block.words.size(), 2u);
            }
        } else if (block.language == "text" || block.language == "sh") {
            // mfxhost, mfxhost-NAME, or the HTML5 stand-in's host
            const bool command = form.rfind("mfxhost", 0) == 0 || form == "html5host";
            EXPECT_TRUE(form.empty() || (block.language == "text" && command) ||
                        (block.language == "text" && form == "file" && block.words.size() == 2) ||
                        (block.language == "sh" && form == "run" && block.words.size() == 1))
                << "unknown " << block.language << " form \"" << form << "\"";
        } else if (block.language == "cpp") {
            EXPECT_TRUE(block.words.empty()) << "every cpp block is compiled; it takes no words";
        } else if (block.language == "js") {
            // Built and created in the stand-in runtime by the JavaScript layer's guide test.
            EXPECT_TRUE(form == "html5" && block.words.size() == 2)
                << "a js block is an extension's class: js html5 DEFINITION";
        } else {
            EXPECT_EQ(block.language, "cmake") << "a block in an unchecked language";
        }
        checked += !(form.empty() && (block.language == "text" || block.language == "sh"));
    }
    // The guide's examples are what this file tests; a page that lost them is a fault.
    EXPECT_GE(checked, 15);
}

TEST(Guide, JsonBlocksParseWithTheFrameworksReader) {
    // Takes every json block whatever its form, so a "properties" block must be a complete object
    // by itself before RunAsShown unwraps it.
    for (const Block& block : Guide().blocks) {
        if (block.language != "json") continue;
        std::string error;
        EXPECT_TRUE(Parses(block.text, &error)) << Where(block) << ": " << error;
    }
}

TEST_F(GuideExamples, RunAsShown) {
    int ran = 0;
    for (const Block& block : Guide().blocks) {
        SCOPED_TRACE(Where(block));
        const std::string form = block.words.empty() ? "" : block.words[0];
        if (block.language == "json" && (form == "definition" || form == "file")) {
            ASSERT_EQ(block.words.size(), 2u);
            Write(block.words[1], block.text);
            if (form == "definition") ExpectLoadsWithoutBoxes(block, block.words[1]);
            ++ran;
        } else if (block.language == "json" && form == "properties") {
            // {"Properties": [...]} inside a block of its own.
            const size_t open = block.text.find('{'), close = block.text.rfind('}');
            ASSERT_TRUE(open != std::string::npos && close != std::string::npos);
            const std::string members = block.text.substr(open + 1, close - open - 1);
            ASSERT_NE(members.find("\"Properties\""), std::string::npos);
            Write(".properties.json", "{\"Identifier\": \"DOCS\", \"UK English\": {\"About\": "
                                      "{\"Name\": \"Docs\"}, " +
                                          members + "}}");
            ExpectLoadsWithoutBoxes(block, ".properties.json");
            ++ran;
        } else if (block.language == "text" && form == "file") {
            ASSERT_EQ(block.words.size(), 2u);
            Write(block.words[1], block.text);
            ++ran;
        } else if (block.language == "sh" && form == "run") {
            for (const std::string& line : Lines(block.text)) {
                if (line.empty()) continue;
                const Result result = Shell(line);
                EXPECT_EQ(result.exitCode, 0) << line << "\n" << result.output;
            }
            ++ran;
        } else if (block.language == "text" && form == "html5host") {
            // The build's runtime files lie beside its bin folder, in html5/.
            const std::string args = block.rest.substr(block.rest.find("html5host") + 9);
            const Result result = Shell("cp '" + BinFolder() + "'/../html5/*.js . && node '" +
                                        KESTRUNE_SOURCE_DIR "/simhost/html5/html5host.mjs'" +
                                        args + " </dev/null");
            EXPECT_TRUE(Matches(Lines(block.text), Lines(result.output)))
                << "shown:\n"
                << block.text << "printed:\n"
                << result.output;
            ++ran;
        } else if (block.language == "text" && form.rfind("mfxhost", 0) == 0) {
            const Result result = Shell(block.rest + " </dev/null");
            EXPECT_TRUE(Matches(Lines(block.text), Lines(result.output)))
                << "shown:\n"
                << block.text << "printed:\n"
                << result.output;
            ++ran;
        }
    }
    EXPECT_GE(ran, 10);
}

// --- The CMake function --------------------------------------------------------------

struct CMakeFunction {
    // Keywords grouped by what follows them: one value for single, one or more for multi, none for
    // flags. A required keyword also stands in the group that gives its kind.
    std::set<std::string> single, multi, flags, required;
};

// Splits a CMake list at semicolons, dropping quote characters and empty items: "A;;B" gives A and
// B.
std::vector<std::string> SplitList(const std::string& quoted) {
    std::vector<std::string> items;
    std::string item;
    for (char c : quoted) {
        if (c == '"') continue;
        if (c == ';') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// The first cmake_parse_arguments in kestrune_add_extension and its "required" loop.
CMakeFunction ReadFunction() {
    // Every early return below hands back whatever has been filled so far, so a changed CMake file
    // shows as empty sets, which the callers must test for.
    const std::string text = ReadAll(KESTRUNE_SOURCE_DIR "/cmake/Kestrune.cmake");
    CMakeFunction function;
    const size_t start = text.find("function(kestrune_add_extension");
    if (start == std::string::npos) return function;
    const size_t parse = text.find("cmake_parse_arguments(", start);
    // If the call was not found, this search starts at npos and gives npos too, so both can be
    // tested together afterwards.
    const size_t parseEnd = text.find(')', parse);
    if (parse == std::string::npos || parseEnd == std::string::npos) return function;
    // (PARSE_ARGV 1 KX "FLAGS" "SINGLE" "MULTI")
    std::vector<std::string> quoted;
    // q is at an opening quote on each pass. The body moves it to the closing one, and the step
    // then finds the next opening quote. With no quote left, q is npos, the largest size_t, and
    // the loop ends.
    for (size_t q = text.find('"', parse); q < parseEnd; q = text.find('"', q + 1)) {
        const size_t end = text.find('"', q + 1);
        quoted.push_back(text.substr(q + 1, end - q - 1));
        q = end;
    }
    // The lists are told apart by position alone, so any other number of quoted strings leaves all
    // the sets empty.
    if (quoted.size() != 3) return function;
    for (const std::string& s : SplitList(quoted[0]))
        function.flags.insert(s);
    for (const std::string& s : SplitList(quoted[1]))
        function.single.insert(s);
    for (const std::string& s : SplitList(quoted[2]))
        function.multi.insert(s);
    const size_t loop = text.find("foreach(required", parseEnd);
    if (loop != std::string::npos) {
        const size_t end = text.find(')', loop);
        // 16 is the length of "foreach(required", so the words taken are those between the loop
        // variable and the closing parenthesis.
        for (const std::string& word :
             GuideBlocks::Words(text.substr(loop + 16, end - loop - 16)))
            function.required.insert(word);
    }
    return function;
}

// The words of a CMake call's arguments: quotes kept together, comments dropped.
std::vector<std::string> CallArguments(const std::string& text, const std::string& name) {
    std::vector<std::string> words;
    const size_t start = text.find(name + "(");
    if (start == std::string::npos) return words;
    std::string word;
    bool quoted = false;
    // Starts just past the opening parenthesis and reads one character at a time. The call f(a "b
    // c" # note, newline, e) gives a, "b c" and e.
    for (size_t i = start + name.size() + 1; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes, spaces, # and ) are ordinary text. The quotes stay in the word, so a
        // quoted value in capitals is not taken for a keyword by IsKeyword.
        if (quoted) {
            word += c;
            if (c == '"') quoted = false;
        } else if (c == '"') {
            word += c;
            quoted = true;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == ')' || std::isspace(static_cast<unsigned char>(c))) {
            // Runs of white space would otherwise add empty words. The closing parenthesis also
            // ends the last word, so it is stored before the loop stops.
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (c == ')') break;
        } else {
            word += c;
        }
    }
    return words;
}

// Goes by spelling alone: capitals and underscores, no digits. An unquoted value in capitals
// therefore counts as a keyword.
bool IsKeyword(const std::string& word) {
    return !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == word.npos;
}

TEST(Guide, CMakeCallsUseTheArgumentsTheFunctionTakes) {
    const CMakeFunction function = ReadFunction();
    // Empty sets here mean that ReadFunction no longer recognises the CMake file; without this
    // stop, every keyword in the guide would be blamed instead.
    ASSERT_FALSE(function.single.empty()) << "cmake/Kestrune.cmake: no cmake_parse_arguments";
    ASSERT_FALSE(function.required.empty());
    int calls = 0;
    for (const Block& block : Guide().blocks) {
        if (block.language != "cmake") continue;
        SCOPED_TRACE(Where(block));
        const std::vector<std::string> words = CallArguments(block.text, "kestrune_add_extension");
        ASSERT_FALSE(words.empty()) << "no kestrune_add_extension call";
        ++calls;
        std::map<std::string, int> values; // keyword -> values after it
        std::string current;
        // Starts at 1 because the first argument is positional, as PARSE_ARGV 1 has it in the
        // function.
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (IsKeyword(word)) {
                EXPECT_TRUE(function.single.count(word) || function.multi.count(word) ||
                            function.flags.count(word))
                    << "kestrune_add_extension takes no " << word;
                // Must come before the assignment below, which creates the entry and would make
                // every keyword look repeated.
                EXPECT_EQ(values.count(word), 0u) << word << " given twice";
                current = word;
                values[word] = 0;
            } else {
                EXPECT_FALSE(current.empty()) << "\"" << word << "\" before any keyword";
                // A value before any keyword is counted under the empty string, which is in none
                // of the keyword sets, so the loop below passes over it.
                ++values[current];
            }
        }
        for (const std::string& required : function.required)
            EXPECT_EQ(values.count(required), 1u) << "the call lacks " << required;
        for (const auto& [keyword, count] : values) {
            if (function.single.count(keyword)) {
                EXPECT_EQ(count, 1) << keyword;
            } else if (function.multi.count(keyword)) {
                EXPECT_GE(count, 1) << keyword;
            }
        }
    }
    EXPECT_GE(calls, 1);
}

// --- Tables ------------------------------------------------------------------------

std::vector<const Table*> TablesOf(const std::string& kind) {
    // The pointers lead into the static page, so they outlive this call. Callers insist on exactly
    // one table of a kind.
    std::vector<const Table*> tables;
    for (const Table& table : Guide().tables)
        if (table.kind == kind) tables.push_back(&table);
    return tables;
}

TEST(Guide, ArgumentTableNamesEveryArgumentAndWhichAreRequired) {
    const CMakeFunction function = ReadFunction();
    const std::vector<const Table*> tables = TablesOf("cmake-arguments");
    ASSERT_EQ(tables.size(), 1u);
    std::set<std::string> documented, required;
    for (const std::vector<std::string>& row : tables[0]->rows) {
        ASSERT_GE(row.size(), 2u);
        // One cell may name several arguments; they share the row's "yes".
        for (const std::string& name : GuideBlocks::QuotedNames(row[0])) {
            documented.insert(name);
            if (row[1] == "yes") required.insert(name);
        }
    }
    std::set<std::string> all = function.single;
    all.insert(function.multi.begin(), function.multi.end());
    all.insert(function.flags.begin(), function.flags.end());
    // Comparing whole sets catches both an argument the guide lacks and one the function does not
    // take.
    EXPECT_EQ(documented, all);
    EXPECT_EQ(required, function.required);
}

struct TypeRow {
    std::vector<std::string> names;
    long code;
    bool isFloat;
};

// Rows of "| `Name`, `Other` | CODE [(float)] | ... |".
std::vector<TypeRow> TypeRows(const std::string& kind) {
    std::vector<TypeRow> rows;
    const std::vector<const Table*> tables = TablesOf(kind);
    // A fatal ASSERT needs a function that returns void, so this is an EXPECT followed by its own
    // return.
    EXPECT_EQ(tables.size(), 1u) << kind;
    if (tables.size() != 1) return rows;
    for (const std::vector<std::string>& row : tables[0]->rows) {
        if (row.size() < 2) continue;
        // strtol stops at the first character that is not part of the number, so "27 (float)"
        // gives 27 and the mark is looked for separately. A cell without a number gives 0.
        rows.push_back({GuideBlocks::QuotedNames(row[0]), std::strtol(row[1].c_str(), nullptr, 10),
                        row[1].find("(float)") != std::string::npos});
        EXPECT_FALSE(rows.back().names.empty()) << "a row without a type name: " << row[0];
    }
    return rows;
}

TEST(Guide, TypeTablesGiveTheFrameworksCodes) {
    const struct {
        const char* kind;
        uint16_t (*code)(const char* name, bool* isFloat);
    } tables[] = {
        {"parameter-types", &Kestrune::ParamTypeCode},
        {"expression-parameter-types", &Kestrune::ExpParamTypeCode},
        {"return-types",
         [](const char* name, bool* isFloat) {
             *isFloat = false;
             // The return type lookup has no float result, so this adapter reports false; a row
             // marked "(float)" in that table then fails. Capturing nothing lets the lambda serve
             // as a plain function pointer.
             return Kestrune::ExpReturnTypeCode(name);
         }},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.kind);
        for (const TypeRow& row : TypeRows(table.kind)) {
            for (const std::string& name : row.names) {
                bool isFloat = false;
                EXPECT_EQ(table.code(name.c_str(), &isFloat), row.code) << name;
                EXPECT_EQ(isFloat, row.isFloat) << name;
            }
        }
    }
}

// Checks both directions: each documented name must have its row's code, and each code not
// reserved must appear in some row.
TEST(Guide, PropertyTableHoldsEveryUsableTypeWithItsCode) {
    std::set<long> documented;
    for (const TypeRow& row : TypeRows("property-types")) {
        for (const std::string& name : row.names) {
            EXPECT_EQ(Kestrune::PropertyTypeFromName(name.c_str()), row.code) << name;
            documented.insert(row.code);
        }
    }
    for (size_t code = 0; code < Kestrune::kPropertyTypeCount; ++code) {
        const char* name = Kestrune::PropertyTypeName(static_cast<uint32_t>(code));
        ASSERT_NE(name, nullptr) << code;
        if (name[0] == '!') continue; // reserved
        // Looks for the code and not the name, so a row that gives the type under another accepted
        // spelling is enough.
        EXPECT_EQ(documented.count(long(code)), 1u) << "the guide lacks " << name;
    }
}

// The matcher itself: the examples above are only as good as it is strict.
TEST(Guide, ShownOutputMatchesOnlyWhatWasPrinted) {
    // Four distinct lines, so each case has one possible placement. {"a", "b", "c"} fails for want
    // of a closing "...", and {"a", "...", "c"} fails because its last piece must end the output.
    const std::vector<std::string> printed = {"a", "b", "c", "d"};
    const struct {
        std::vector<std::string> shown;
        bool matches;
    } cases[] = {
        {{"a", "b", "c", "d"}, true},   {{"a", "b", "c"}, false},
        {{"a", "..."}, true},           {{"...", "d"}, true},
        {{"a", "...", "d"}, true},      {{"a", "...", "c", "..."}, true},
        {{"a", "...", "b", "d"}, false}, {{"b", "..."}, false},
        {{"a", "...", "c"}, false},     {{"a", "...", "x", "..."}, false},
        {{"a", "b", "c", "d", "e"}, false},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& line : c.shown)
            shown += line + "|";
        EXPECT_EQ(Matches(c.shown, printed), c.matches) << shown;
    }
}

} // namespace
