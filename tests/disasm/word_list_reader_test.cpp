#include "disasm/word_list_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tavik {
namespace {

std::vector<std::string> wordsOf(std::string_view list) {
    WordListReader reader(list);
    std::vector<std::string> words;
    for (std::string_view word; reader.next(word);) words.emplace_back(word);
    return words;
}

TEST(WordListReader, FourCharactersMakeAWordAndLineEndsOrBlanksDropAPartOne) {
    using Words = std::vector<std::string>;
    const struct {
        std::string list;
        Words words;
    } cases[] = {
        {"", {}},
        {"3FFF\r\n0086\r\n", {"3FFF", "0086"}},
        {"3fff\r\n", {"3fff"}},
        {"30 5\r\n0086\r\n", {"0086"}},            // a blank drops the word's line
        {"\r\n\r\n\n\r  0086", {"0086"}},          // any number of separators
        {"ABCDEFGH", {"ABCD", "EFGH"}},            // no separator needed between words
        {"ABCDE\r\n", {"ABCD"}},                   // a fifth character starts a group that a line end drops
        {"\tAB\t\r\n\xB0\xB1\xB2\xB3\r\n", {"\tAB\t", "\xB0\xB1\xB2\xB3"}},  // any other character counts
        {"AB\rCD\n", {}},
        {"0086\r\nABC", {"0086"}},                 // a group cut short by the end
    };
    for (const auto& c : cases) EXPECT_EQ(wordsOf(c.list), c.words) << c.list;
}

}  // namespace
}  // namespace tavik
