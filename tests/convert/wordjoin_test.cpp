#include "convert/wordjoin.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "convert/wordsplit.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using namespace std::string_literals;

std::string joined(const std::string& text) {
    ByteSource input = ByteSource::fromText(text);
    StringSink output;
    wordjoin(input, output);
    return output.text;
}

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
    for (const auto& c : cases) EXPECT_EQ(joined(c.input), c.output) << c.input;
}

TEST(Wordjoin, WordsplitGivesBackABlankFreeList) {
    const std::string list = test::hexHLo(std::map<int, std::string>{
        {0, "2805"}, {1, "0009"}, {500, "abcd"}, {1022, "G?z!"}, {1023, "0000"}});
    StringSink run;
    ByteSource listSource = ByteSource::fromText(list);
    wordjoin(listSource, run);
    EXPECT_EQ(run.text.size(), 4096u);

    StringSink back;
    ByteSource runSource = ByteSource::fromText(run.text);
    wordsplit(runSource, back);
    EXPECT_EQ(back.text, list);
}

}  // namespace
}  // namespace tavik
