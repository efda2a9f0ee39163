// The pieces of a Markdown page that its tests check: the fenced blocks with their info
// strings, and the tables that follow a comment "<!-- checked: KIND -->". Shared by the
// tests of the author's guide and the build step that compiles its C++ blocks.
#pragma once

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GuideBlocks {

struct Block {
    int line = 0;                   // of the opening fence, from 1
    std::string language;           // the info string's first word
    std::vector<std::string> words; // the words after it
    std::string rest;               // the info string after the language, as written
    std::string text;               // the lines between the fences, each ending in \n
};

struct Table {
    int line = 0;
    std::string kind;
    std::vector<std::vector<std::string>> rows; // body rows' cells, trimmed
};

struct Page {
    std::vector<Block> blocks;
    std::vector<Table> tables;
    bool read = false;
};

inline std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "| a | b |" as its cells; the leading and trailing bars are optional.
inline std::vector<std::string> Cells(const std::string& line) {
    std::string body = Trim(line);
    if (!body.empty() && body.front() == '|') body.erase(0, 1);
    if (!body.empty() && body.back() == '|') body.pop_back();
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t bar = body.find('|', start);
        cells.push_back(Trim(body.substr(start, bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return cells;
}

// The names written in backticks in a cell, in order.
inline std::vector<std::string> QuotedNames(const std::string& cell) {
    std::vector<std::string> names;
    for (size_t open = cell.find('`'); open != std::string::npos;
         open = cell.find('`', open + 1)) {
        const size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        names.push_back(cell.substr(open + 1, close - open - 1));
        open = close;
    }
    return names;
}

inline Page Parse(const std::string& markdown) {
    Page page;
    page.read = true;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    Block* open = nullptr;
    std::string pendingKind; // a table announced by the comment before it
    Table* table = nullptr;
    bool inComment = false;
    while (std::getline(in, line)) {
        ++number;
        if (open) {
            if (Trim(line) == "```")
                open = nullptr;
            else
                open->text += line + "\n";
            continue;
        }
        const std::string trimmed = Trim(line);
        if (inComment) {
            inComment = trimmed.find("-->") == std::string::npos;
            continue;
        }
        if (trimmed.rfind("<!--", 0) == 0 && trimmed.find("-->") == std::string::npos) {
            // A comment of several lines (the page's conventions) holds no examples.
            inComment = true;
            table = nullptr;
            continue;
        }
        if (trimmed.rfind("```", 0) == 0) {
            page.blocks.emplace_back();
            open = &page.blocks.back();
            open->line = number;
            std::vector<std::string> words = Words(trimmed.substr(3));
            if (!words.empty()) {
                open->language = words[0];
                open->words.assign(words.begin() + 1, words.end());
                const std::string info = Trim(trimmed.substr(3));
                open->rest = Trim(info.substr(words[0].size()));
            }
            table = nullptr;
            continue;
        }
        const std::string marker = "<!-- checked:";
        if (trimmed.rfind(marker, 0) == 0) {
            const size_t end = trimmed.find("-->");
            pendingKind = Trim(trimmed.substr(marker.size(), end - marker.size()));
            table = nullptr;
            continue;
        }
        if (!trimmed.empty() && trimmed[0] == '|') {
            if (table == nullptr && !pendingKind.empty()) {
                page.tables.push_back({number, pendingKind, {}});
                table = &page.tables.back();
                pendingKind.clear();
                continue; // the header row
            }
            if (table && trimmed.find("---") != std::string::npos &&
                trimmed.find_first_not_of("|-: ") == std::string::npos)
                continue; // the rule under the header
            if (table) table->rows.push_back(Cells(trimmed));
            continue;
        }
        table = nullptr; // a table ends at its first other line
    }
    return page;
}

inline Page ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Page{};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

} // namespace GuideBlocks
