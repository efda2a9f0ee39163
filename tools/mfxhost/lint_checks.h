// The linter's checks of a definition, split by concern (lint_schema.cpp: the top level,
// keys and entries; lint_menus.cpp; lint_properties.cpp; lint_languages.cpp), and what
// they share: findings placed at the element they are about, and the vocabulary.
#pragma once

#include "framework/json/json.h"
#include "tools/mfxhost/lint_positions.h"

#include <string>
#include <vector>

namespace Mfxhost {
namespace LintChecks {

using Kestrune::json_value;

enum class Severity { Error, Warning };

struct Finding {
    Severity severity;
    TextPosition at;
    std::string element; // "Actions[3].Parameters[1]"; empty for the whole definition
    std::string message;
    // Pieces of the texts of the boxes the module shows for the same fault (none when it
    // shows none), to place the module's boxes at their element.
    std::vector<std::string> boxes;
    bool inChosenBlock = false; // in the language block the module reads
};

class Findings {
  public:
    explicit Findings(const PositionTable& positions) : positions_(positions) {}

    // A finding at node's value (atKey: at the key of the member holding it).
    Finding& Add(Severity severity, const json_value& node, bool atKey, std::string element,
                 std::string message, std::string box = "");
    Finding& Error(const json_value& node, std::string element, std::string message,
                   std::string box = "") {
        return Add(Severity::Error, node, false, std::move(element), std::move(message),
                   std::move(box));
    }
    Finding& Warning(const json_value& node, std::string element, std::string message,
                     std::string box = "") {
        return Add(Severity::Warning, node, false, std::move(element), std::move(message),
                   std::move(box));
    }
    // Findings from now on are marked as in the chosen block, or not.
    void SetInChosenBlock(bool chosen) { chosen_ = chosen; }

    const PositionTable& Positions() const { return positions_; }
    std::vector<Finding>& All() { return all_; }

  private:
    const PositionTable& positions_;
    std::vector<Finding> all_;
    bool chosen_ = false;
};

// Paths of elements: Member("Actions[3]", "Title") is "Actions[3].Title".
std::string Member(const std::string& path, const std::string& key);
std::string Index(const std::string& path, uint32_t index);

// "text", "integer", "number" (a fraction or an exponent), "object", ... as the JSON
// type of a value is named in messages.
const char* JsonTypeName(const json_value& value);
// Quoted as in JSON.
std::string Quoted(const std::string& text);

// ASCII letter case ignored, as the framework compares type names.
bool SameNoCase(const std::string& a, const std::string& b);
bool StartsNoCase(const std::string& text, const std::string& prefix);
// Whether name is one of names (case ignored).
bool AmongNoCase(const std::string& name, const std::vector<std::string>& names);

// The known name nearest to name (ASCII case ignored), or "" when none is near enough to
// be a likely misspelling.
std::string Nearest(const std::string& name, const std::vector<std::string>& known);
// ", did you mean "X"?" when a near name exists, else "".
std::string DidYouMean(const std::string& name, const std::vector<std::string>& known);

// The type names a definition may use, from the framework's tables.
std::vector<std::string> ParamTypeNames();       // actions and conditions (and "Custom")
std::vector<std::string> ExpParamTypeNames();    // expressions' parameters
std::vector<std::string> ExpReturnTypeNames();   // expressions' results
std::vector<std::string> PropertyTypeNameList(); // usable property types (no reserved)

// Marks an entry that no menu offers on purpose; the framework never reads it.
inline constexpr char kUnlistedKey[] = "Unlisted";

// Unknown members of object (keys not in known) as errors naming the nearest known key.
void CheckKeys(Findings& findings, const json_value& object, const std::string& path,
               const std::vector<std::string>& known);

// One language block, as the checks see it.
struct Block {
    std::string name;   // its key
    std::string prefix; // "" when it is the only block, else "NAME." before each path
    const json_value* value;
    bool chosen; // the block the module reads
};

// The whole definition: the top level, then each block; then how the blocks agree.
void CheckTopLevel(Findings& findings, const json_value& root, std::vector<Block>& blocks);
void CheckBlock(Findings& findings, const Block& block);
void CheckEntries(Findings& findings, const Block& block);
void CheckMenus(Findings& findings, const Block& block);
void CheckProperties(Findings& findings, const Block& block);
void CheckBlocksAgree(Findings& findings, const std::vector<Block>& blocks);

// The language block the module reads when no setting names one: the first whose
// "About" has a "Name" text, else the root's last member; null when that is no object.
// name is its key; several: whether the definition has more than one block.
const json_value* ChosenBlock(const json_value& root, std::string& name, bool& several);

// All of the above.
std::vector<Finding> CheckDefinition(const json_value& root, const PositionTable& positions);

} // namespace LintChecks
} // namespace Mfxhost
