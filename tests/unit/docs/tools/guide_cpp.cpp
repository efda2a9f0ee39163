// guide_cpp PAGE OUT: the page's ```cpp blocks, in order, as one source file for the build
// to compile, each under a #line that points back at the page. OUT is rewritten only when
// its text changes, so running this at every build costs no recompilation.
#include "tests/unit/docs/guide_blocks.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: guide_cpp PAGE OUT\n");
        return 2;
    }
    const std::string page = argv[1], out = argv[2];
    const GuideBlocks::Page parsed = GuideBlocks::ParseFile(page);
    if (!parsed.read) {
        std::fprintf(stderr, "guide_cpp: cannot read %s\n", page.c_str());
        return 1;
    }
    std::string code = "// Generated from " + page + " by guide_cpp: its C++ examples.\n";
    for (const GuideBlocks::Block& block : parsed.blocks)
        if (block.language == "cpp")
            code += "\n#line " + std::to_string(block.line + 1) + " \"" + page + "\"\n" +
                    block.text;
    std::ifstream existing(out, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    if (existing && old.str() == code) return 0;
    existing.close();
    std::ofstream written(out, std::ios::binary | std::ios::trunc);
    written << code;
    return written ? 0 : 1;
}
