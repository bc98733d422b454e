/*
 * Runs wordjoin on texts in memory and compares the output byte for byte: CR, LF and spaces go,
 * and other bytes pass unchanged, even a NUL. The second test feeds its output to wordsplit to
 * show that the two undo each other on a list without blanks.
 */
#include "convert/wordjoin.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "convert/wordsplit.h"
#include "support/convert_text.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using namespace std::string_literals;

TEST(Wordjoin, DropsOnlyLineEndsAndSpaces) {
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"", ""},
        {"\r\n \r\n  \n\r", ""},
        {"3FFF\r\n0183\r\n", "3FFF0183"},
        {"3fFf\r\n\r\n 01 83\n\r", "3fFf0183"},
        // Tabs, other control characters, non-digits and bytes above 7Fh stay.
        {"30\t86\r\nxyz;\f\v\x80\xFF\0."s, "30\t86xyz;\f\v\x80\xFF\0."s},
    };
    for (const auto& c : cases) EXPECT_EQ(test::convertText(wordjoin, c.input), c.output) << c.input;
}

TEST(Wordjoin, WordsplitGivesBackABlankFreeList) {
    // The list takes 1024 * 6 = 6144 characters, CR LF included; joined it is 1024 * 4 = 4096, and
    // wordsplit adds the 2048 line-end characters again. "abcd" and "G?z!" show that neither step
    // changes case or tests for digits.
    const std::string list = test::hexHLo(std::map<int, std::string>{
        {0, "2805"}, {1, "0009"}, {500, "abcd"}, {1022, "G?z!"}, {1023, "0000"}});
    const std::string run = test::convertText(wordjoin, list);
    EXPECT_EQ(run.size(), 4096u);
    EXPECT_EQ(test::convertText(wordsplit, run), list);
}

}  // namespace
}  // namespace tavik
