// guide_cpp PAGE OUT SOURCE_ROOT: the page's ```cpp blocks, in order, as one source file
// for the build to compile. A block marked needs=FILE[:WORD] is taken only once FILE
// (under SOURCE_ROOT) exists and, with WORD, holds it: an example of a part still to come
// is compiled from the day that part is in the tree. OUT is rewritten only when its
// text changes, so running this at every build costs no recompilation.
#include "tests/unit/docs/guide_blocks.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool Needed(const std::string& needs, const std::string& root) {
    if (needs.empty()) return true;
    const size_t colon = needs.find(':');
    const std::string file = needs.substr(0, colon);
    std::ifstream in(root + "/" + file, std::ios::binary);
    if (!in) return false;
    if (colon == std::string::npos) return true;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().find(needs.substr(colon + 1)) != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: guide_cpp PAGE OUT SOURCE_ROOT\n");
        return 2;
    }
    const std::string page = argv[1], out = argv[2], root = argv[3];
    const GuideBlocks::Page parsed = GuideBlocks::ParseFile(page);
    if (!parsed.read) {
        std::fprintf(stderr, "guide_cpp: cannot read %s\n", page.c_str());
        return 1;
    }
    std::string code = "// Generated from " + page + " by guide_cpp: its C++ examples.\n";
    for (const GuideBlocks::Block& block : parsed.blocks) {
        if (block.language != "cpp") continue;
        const std::string needs = GuideBlocks::Option(block.words, "needs");
        if (!Needed(needs, root)) {
            code += "\n// line " + std::to_string(block.line) + ": waits for " + needs + "\n";
            continue;
        }
        code += "\n#line " + std::to_string(block.line + 1) + " \"" + page + "\"\n" + block.text;
    }
    std::ifstream existing(out, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    if (existing && old.str() == code) return 0;
    existing.close();
    std::ofstream written(out, std::ios::binary | std::ios::trunc);
    written << code;
    return written ? 0 : 1;
}
