// Which of many phrases occur in a text, in one pass over the text whatever their number
// (an Aho-Corasick automaton): the linter asks it of every box the module shows, against
// the words of every finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Mfxhost {

class PhraseSearch {
  public:
    // Adds a phrase and answers its number; the same phrase again gets the same number.
    // The empty phrase occurs in every text.
    size_t Add(const std::string& phrase);
    // The numbers of the phrases that occur in text, each once, in no set order.
    std::vector<size_t> Occurring(const std::string& text);

  private:
    struct Node {
        int32_t fallback = 0; // the longest proper suffix that is also a prefix
        int32_t output = -1;  // the nearest node on the fallback chain that ends a phrase
        int64_t phrase = -1;  // the phrase this node ends, if any
    };
    int32_t Next(int32_t node, unsigned char c) const;
    void Build();

    std::vector<Node> nodes_{Node{}};
    std::unordered_map<uint64_t, int32_t> edges_; // node << 8 | byte -> node
    std::unordered_map<std::string, size_t> numbers_;
    std::vector<uint32_t> seen_; // per phrase: the query that last found it
    uint32_t query_ = 0;
    bool built_ = false;
};

} // namespace Mfxhost
