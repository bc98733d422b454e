#include "convert/wordsplit.h"

#include <string>

#include <gtest/gtest.h>

#include "common/run_error.h"

namespace tavik {
namespace {

std::string split(const std::string& text) {
    ByteSource input = ByteSource::fromText(text, "hexhlr.obj");
    StringSink output;
    wordsplit(input, output);
    return output.text;
}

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
    for (const auto& c : cases) EXPECT_EQ(split(c.input), c.output) << c.input;
}

TEST(Wordsplit, ALengthThatIsNoMultipleOfFourIsAnError) {
    const struct {
        std::string input;
        std::string action;
    } cases[] = {
        {"3", "the length, 1 character, is not a multiple of four"},
        {"3FFF012", "the length, 7 characters, is not a multiple of four"},
        // A run with a line end added after its last word.
        {std::string(4096, 'F') + "\r\n", "the length, 4098 characters, is not a multiple of four"},
    };
    for (const auto& c : cases) {
        try {
            split(c.input);
            FAIL() << c.action;
        } catch (const RunError& error) {
            EXPECT_EQ(error.path(), "hexhlr.obj");
            EXPECT_EQ(error.action(), c.action);
            EXPECT_EQ(error.errorNumber(), 0);
        }
    }
}

}  // namespace
}  // namespace tavik
