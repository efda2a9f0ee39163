// The search that places the module's boxes at the linter's findings: which phrases occur
// in a text, phrases inside and overlapping one another included.
#include "tools/mfxhost/phrase_search.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Mfxhost::PhraseSearch;

std::vector<size_t> Sorted(std::vector<size_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST(PhraseSearch, FindsEveryPhraseThatOccurs) {
    PhraseSearch search;
    const size_t he = search.Add("he"), she = search.Add("she"), his = search.Add("his"),
                 hers = search.Add("hers"), property1 = search.Add("property 1 (");
    EXPECT_EQ(search.Add("she"), she) << "a phrase added twice keeps its number";
    const struct {
        const char* text;
        std::vector<size_t> found;
    } cases[] = {
        {"ushers", {he, she, hers}},
        {"this", {his}},
        {"hhershe", {he, she, hers}},
        {"property 10 (", {}},
        {"at property 1 (Box)", {property1}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(search.Occurring(c.text)), Sorted(c.found)) << c.text;
    search.Add("us"); // more phrases after a search
    EXPECT_EQ(search.Occurring("ushers").size(), 4u);
}

TEST(PhraseSearch, TheEmptyPhraseOccursEverywhere) {
    PhraseSearch search;
    const size_t empty = search.Add(""), word = search.Add("box");
    EXPECT_EQ(search.Occurring("nothing"), std::vector<size_t>{empty});
    EXPECT_EQ(Sorted(search.Occurring("a box")), Sorted({empty, word}));
}

} // namespace
