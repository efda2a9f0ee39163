// guide_cpp PAGE OUT [DIR]: the page's ```cpp blocks, in order, as one source file for the
// build to compile, each under a #line that points back at the page; with DIR, also each
// ```json definition NAME block as DIR/NAME (the build makes the entry header its code
// includes from it). A file is rewritten only when its text changes, so running this at
// every build costs no recompilation.
#include "tests/unit/docs/guide_blocks.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::ifstream existing(path, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    if (existing && old.str() == text) return true;
    existing.close();
    std::ofstream written(path, std::ios::binary | std::ios::trunc);
    written << text;
    return bool(written);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: guide_cpp PAGE OUT [DIR]\n");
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
            code +=
                "\n#line " + std::to_string(block.line + 1) + " \"" + page + "\"\n" + block.text;
    if (argc == 4)
        for (const GuideBlocks::Block& block : parsed.blocks)
            if (block.language == "json" && block.words.size() == 2 &&
                block.words[0] == "definition" &&
                !WriteIfChanged(std::string(argv[3]) + "/" + block.words[1], block.text))
                return 1;
    return WriteIfChanged(out, code) ? 0 : 1;
}
