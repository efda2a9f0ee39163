// The automaton: a trie of the phrases, each node with the node its text falls back to
// when the next byte does not continue it, built breadth first once the phrases are in.
#include "tools/mfxhost/phrase_search.h"

namespace Mfxhost {

namespace {

uint64_t EdgeKey(int32_t node, unsigned char c) {
    return uint64_t(uint32_t(node)) << 8 | c;
}

} // namespace

size_t PhraseSearch::Add(const std::string& phrase) {
    const auto known = numbers_.find(phrase);
    if (known != numbers_.end()) return known->second;
    const size_t number = numbers_.size();
    numbers_.emplace(phrase, number);
    seen_.push_back(0);
    int32_t node = 0;
    for (unsigned char c : phrase) {
        const auto edge = edges_.find(EdgeKey(node, c));
        if (edge != edges_.end()) {
            node = edge->second;
            continue;
        }
        nodes_.push_back(Node{});
        const int32_t added = int32_t(nodes_.size() - 1);
        edges_.emplace(EdgeKey(node, c), added);
        node = added;
    }
    nodes_[size_t(node)].phrase = int64_t(number);
    built_ = false;
    return number;
}

int32_t PhraseSearch::Next(int32_t node, unsigned char c) const {
    for (;;) {
        const auto edge = edges_.find(EdgeKey(node, c));
        if (edge != edges_.end()) return edge->second;
        if (node == 0) return 0;
        node = nodes_[size_t(node)].fallback;
    }
}

void PhraseSearch::Build() {
    // Children of each node, so that the nodes can be visited level by level.
    std::vector<std::vector<std::pair<unsigned char, int32_t>>> children(nodes_.size());
    for (const auto& edge : edges_)
        children[size_t(edge.first >> 8)].emplace_back(static_cast<unsigned char>(edge.first),
                                                       edge.second);
    std::vector<int32_t> queue{0};
    for (size_t at = 0; at < queue.size(); ++at) {
        const int32_t parent = queue[at];
        for (const auto& child : children[size_t(parent)]) {
            Node& node = nodes_[size_t(child.second)];
            node.fallback = parent == 0 ? 0 : Next(nodes_[size_t(parent)].fallback, child.first);
            const Node& fallback = nodes_[size_t(node.fallback)];
            node.output = fallback.phrase >= 0 ? node.fallback : fallback.output;
            queue.push_back(child.second);
        }
    }
    built_ = true;
}

std::vector<size_t> PhraseSearch::Occurring(const std::string& text) {
    if (!built_) Build();
    ++query_;
    std::vector<size_t> found;
    auto note = [&](int32_t node) {
        for (; node >= 0; node = nodes_[size_t(node)].output) {
            const int64_t phrase = nodes_[size_t(node)].phrase;
            if (phrase < 0) continue;
            // A phrase already found in this text: so were the shorter ones that end it.
            if (seen_[size_t(phrase)] == query_) return;
            seen_[size_t(phrase)] = query_;
            found.push_back(size_t(phrase));
        }
    };
    note(0); // the empty phrase, when there is one
    int32_t node = 0;
    for (unsigned char c : text) {
        node = Next(node, c);
        note(node);
    }
    return found;
}

} // namespace Mfxhost
