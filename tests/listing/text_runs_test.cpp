// Text runs: RETLW words that spell text show as the string in the comment, in JSON and as dt in source.
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "common/byte_sink.h"
#include "listing/list_writers.h"
#include "listing/listing_row.h"
#include "listing/text_runs.h"
#include "parts/parts.h"

namespace tavik {
namespace {

Firmware programOf(int first, std::initializer_list<std::uint16_t> words) {
    Firmware firmware;
    int address = first;
    for (const std::uint16_t word : words) firmware.program[static_cast<std::size_t>(address++)] = {word, 1};
    return firmware;
}

std::uint16_t retlw(char c) { return static_cast<std::uint16_t>(0x3400 | static_cast<unsigned char>(c)); }

TEST(TextRuns, QuotedAsCAndGpasmWriteIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hello\r\n", R"("Hello\r\n")"}, {"a\"b", R"("a\"b")"}, {"c:\\x", R"("c:\\x")"}, {"\tx;y", R"("\tx;y")"}, {"", R"("")"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quotedText(text), quoted) << text;
}

TEST(TextRuns, FoundWhereRetlwValuesSpellTextAndNowhereElse) {
    // 0000: "Hello\r\n"; 0007: a segment table (06h, then "[Of", too short); 000C: "H" alone;
    // 000E: "1234" (no letter); 0012: RETLW words with bits 8-9 set.
    const Firmware firmware = programOf(0, {retlw('H'), retlw('e'), retlw('l'), retlw('l'), retlw('o'), retlw('\r'), retlw('\n'),
                                            0x3406, 0x345B, 0x344F, 0x3466, 0x0008, retlw('H'), 0x0008, retlw('1'),
                                            retlw('2'), retlw('3'), retlw('4'), 0x3548, 0x3569, 0x3521, 0x3521});
    const Analysis analysis = analyse(firmware, *findPart("16f84"));
    const std::optional<TextRun> hello = textRunAt(analysis, 0);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->count, 7);
    EXPECT_EQ(hello->text, "Hello\r\n");
    EXPECT_TRUE(insideTextRun(analysis, 6));
    EXPECT_FALSE(insideTextRun(analysis, 7));
    for (int address = 1; address < 22; ++address) EXPECT_FALSE(textRunAt(analysis, address)) << address;

    ListingRow row;
    fillListingRow(analysis, 0, row);
    EXPECT_EQ(row.text, "Hello\r\n");
    EXPECT_NE(row.comment.find(R"("Hello\r\n")"), std::string::npos) << row.comment;
    fillListingRow(analysis, 1, row);
    EXPECT_EQ(row.text, "");

    const std::vector<Diagnostic> none;
    StringSink json;
    writeJsonListing(ListingInput{"t.hex", firmware, analysis, none}, json);
    EXPECT_NE(json.text.find(R"("string": "Hello\u000d\u000a")"), std::string::npos) << json.text;
    EXPECT_EQ(json.text.find("\"string\""), json.text.rfind("\"string\""));  // on the run's first row only

    StringSink source;
    writeSourceListing(ListingInput{"t.hex", firmware, analysis, none}, source);
    EXPECT_NE(source.text.find(R"(dt      "Hello\r\n")"), std::string::npos) << source.text;
    EXPECT_EQ(source.text.find("0x65"), std::string::npos) << source.text;  // no RETLW of its own for the run's 'e'
}

// A label inside a run (a second string a CALL reaches) starts a run of its own.
TEST(TextRuns, ALabelStartsARunOfItsOwn) {
    Firmware firmware = programOf(0, {0x2004, 0x2008, 0x0008, 0x0000, retlw('a'), retlw('b'), retlw('c'), retlw('d'),
                                      retlw('w'), retlw('x'), retlw('y'), retlw('z')});
    const Analysis analysis = analyse(firmware, *findPart("16f84"));
    ASSERT_TRUE(textRunAt(analysis, 4));
    EXPECT_EQ(textRunAt(analysis, 4)->text, "abcd");
    ASSERT_TRUE(textRunAt(analysis, 8));
    EXPECT_EQ(textRunAt(analysis, 8)->text, "wxyz");
}

}  // namespace
}  // namespace tavik
