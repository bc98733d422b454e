#include "convert/wordsplit.h"

#include <string>

#include <gtest/gtest.h>

#include "support/convert_text.h"

namespace tavik {
namespace {

TEST(Wordsplit, CutsGroupsOfFourFromTheFirstCharacter) {
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"", ""},
        {"3FFF", "3FFF\r\n"},
        {"3FFF0183abcd", "3FFF\r\n0183\r\nabcd\r\n"},
        // Nothing inside a group is tested: line ends and blanks land in lines.
        {"a\r\n b c\t", "a\r\n \r\nb c\t\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(test::convertText(wordsplit, c.input), c.output) << c.input;
}

TEST(Wordsplit, ALengthThatIsNoMultipleOfFourIsAnError) {
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"3", "list.obj: the length, 1 character, is not a multiple of four"},
        {"3FFF012", "list.obj: the length, 7 characters, is not a multiple of four"},
        // A run with a line end added after its last word.
        {std::string(4096, 'F') + "\r\n", "list.obj: the length, 4098 characters, is not a multiple of four"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::runErrorOf([&] { test::convertText(wordsplit, c.input); }), c.message);
    }
}

}  // namespace
}  // namespace tavik
