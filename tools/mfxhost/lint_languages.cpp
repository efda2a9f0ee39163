// Language blocks side by side: every block must offer the same entries and properties,
// with the same types; only the texts differ. The module reads one block, chosen by the
// editor's settings, so a gap shows only in some languages.
#include "tools/mfxhost/lint_checks.h"

namespace Mfxhost {
namespace LintChecks {

using namespace Kestrune;

namespace {

// The JSON text of the types an entry's record is built from (or the property's type).
std::string Shape(const char* list, const json_value& entry) {
    std::string shape;
    if (std::string(list) == "Properties") return AsText(entry["Type"]);
    const json_value& parameters = entry["Parameters"];
    for (uint32_t p = 0; p < parameters.Count(); ++p)
        shape += std::string(p ? ", " : "") + AsText(parameters[int32_t(p)][0]);
    shape = "(" + shape + ")";
    if (entry["Returns"].type == json_string)
        shape += " -> " + std::string(AsText(entry["Returns"]));
    if (AsBoolean(entry["Triggered"])) shape += " triggered";
    return shape;
}

} // namespace

void CheckBlocksAgree(Findings& findings, const std::vector<Block>& blocks) {
    if (blocks.size() < 2) return;
    for (const char* list : {"Actions", "Conditions", "Expressions", "Properties"}) {
        // Entries: each block against the first that holds the most.
        const Block* fullest = &blocks[0];
        for (const Block& block : blocks)
            if ((*block.value)[list].Count() > (*fullest->value)[list].Count()) fullest = &block;
        const json_value& reference = (*fullest->value)[list];
        for (const Block& block : blocks) {
            if (&block == fullest) continue;
            const json_value& mine = (*block.value)[list];
            const uint32_t count = mine.Count();
            for (uint32_t i = count; i < reference.Count(); ++i)
                findings.Error(
                    mine.type == json_none ? *block.value : mine, Index(block.prefix + list, i),
                    "missing: " + fullest->name + " has " + list + "[" + std::to_string(i) +
                        "] (at line " +
                        std::to_string(findings.Positions().Value(reference[int32_t(i)]).line) +
                        "), this language does not");
        }
        // Types against the block the module reads.
        const Block* chosen = fullest;
        for (const Block& block : blocks)
            if (block.chosen) chosen = &block;
        const json_value& read = (*chosen->value)[list];
        for (const Block& block : blocks) {
            if (&block == chosen) continue;
            const json_value& mine = (*block.value)[list];
            for (uint32_t i = 0; i < mine.Count() && i < read.Count(); ++i) {
                const std::string a = Shape(list, read[int32_t(i)]);
                const std::string b = Shape(list, mine[int32_t(i)]);
                if (SameNoCase(a, b)) continue;
                findings.Error(mine[int32_t(i)], Index(block.prefix + list, i),
                               "is " + b + " here but " + a + " in " + chosen->name +
                                   ": every language must give the same types");
            }
        }
    }
}

} // namespace LintChecks
} // namespace Mfxhost
