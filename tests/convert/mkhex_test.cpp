#include "convert/mkhex.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/load_hex_image.h"
#include "support/convert_text.h"
#include "support/test_files.h"

namespace tavik {
namespace {

using Words = std::map<int, std::string>;

std::string mkhexOf(const std::string& list) { return test::convertText(mkhex, list); }

// The lines of an output, each without its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

const std::string kFill = "FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3F";

TEST(Mkhex, EveryFormOfTheListGivesTheSameRecords) {
    const std::string list = test::hexHLo(Words{});
    std::string blanks = "\r\n\r\n  ";  // blank lines and spaces before the first word and between all others
    for (int i = 0; i < 1024; ++i) blanks += "3FFF" + std::string(i % 3 == 0 ? " " : i % 3 == 1 ? "\r\n\r\n" : "\n \r");
    const std::string mixed = test::runOf(list).substr(0, 2048) + "\r\n" + list.substr(0, 512 * 6);
    const struct {
        const char* name;
        std::string input;
    } forms[] = {{"HexHLo", list}, {"HexHLr", test::runOf(list)}, {"blanks", blanks}, {"mixed", mixed}};

    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::vector<std::string> lines = linesOf(mkhexOf(form.input));
        ASSERT_EQ(lines.size(), 128u);
        EXPECT_EQ(lines[0], ":10000000" + kFill + "00");  // the sum is a multiple of 256
        EXPECT_EQ(lines[1], ":10001000" + kFill + "F0");
        EXPECT_EQ(lines[16], ":10010000" + kFill + "FF");
        EXPECT_EQ(lines[127], ":1007F000" + kFill + "09");
        for (const std::string& line : lines) EXPECT_EQ(line.size(), 43u);
    }
}

// Word i of a varied image: lower case on odd words, upper case on even ones.
std::string variedWord(int i) {
    const char* digits = i % 2 == 0 ? "0123456789ABCDEF" : "0123456789abcdef";
    const unsigned value = (static_cast<unsigned>(i) * 0x9E37u + 0x1234u) & 0x3FFF;
    std::string word;
    for (int shift = 12; shift >= 0; shift -= 4) word += digits[(value >> shift) & 0xF];
    return word;
}

TEST(Mkhex, RecordsCarryTheWordsAsReadLowByteFirst) {
    Words words;
    for (int i = 0; i < 1024; ++i) words[i] = variedWord(i);
    const std::string output = mkhexOf(test::hexHLo(words));

    const std::vector<std::string> lines = linesOf(output);
    ASSERT_EQ(lines.size(), 128u);
    for (int r = 0; r < 128; ++r) {
        const std::string& line = lines[r];
        ASSERT_EQ(line.size(), 43u);
        char address[5];
        std::snprintf(address, sizeof address, "%04X", r * 16);
        EXPECT_EQ(line.substr(0, 9), ":10" + std::string(address) + "00");
        for (int w = 0; w < 8; ++w) {
            const std::string& word = words[r * 8 + w];
            EXPECT_EQ(line.substr(9 + 4 * w, 4), word.substr(2, 2) + word.substr(0, 2));
        }
        // Every byte from the count to the checksum adds up to a multiple of 256.
        int sum = 0;
        for (std::size_t i = 1; i < line.size(); i += 2) sum += std::stoi(line.substr(i, 2), nullptr, 16);
        EXPECT_EQ(sum % 256, 0) << line;
        EXPECT_EQ(line.substr(41).find_first_of("abcdef"), std::string::npos) << line;
    }

    // The loader reads the records back into the same words, case and all.
    ByteSource records = ByteSource::fromText(output);
    MemorySurface surface;
    const ProgramImage image = readHexImage(records, surface);
    for (int i = 0; i < 1024; ++i) EXPECT_EQ(image.words[i].view(), words[i]) << i;
}

TEST(Mkhex, TakesTheThreeCharactersAfterAWordsFirstAsTheyCome) {
    const std::string rest = test::hexHLo(Words{}).substr(0, 1022 * 6);
    const struct {
        const char* name;
        std::string input;
        std::string record;  // the first record, CR LF included
    } cases[] = {
        // Upper-case head and checksum whatever the case of the words.
        {"LowerCase", "3fff\r\nabcd\r\n" + rest,
         ":10000000ff3fcdabFF3FFF3FFF3FFF3FFF3FFF3FC6\r\n"},
        // A word broken by a line end is not mended: CR LF are its third and
        // fourth characters, and a non-digit counts 0 in the checksum.
        {"BrokenWord", "3F\r\nFF\r\n" + rest,
         ":10000000\r\n3F\r\nFFFF3FFF3FFF3FFF3FFF3FFF3F3E\r\n"},
        {"NonDigits", "G?z!\r\n3FFF\r\n" + rest,
         ":10000000z!G?FF3FFF3FFF3FFF3FFF3FFF3FFF3F3E\r\n"},
    };
    for (const auto& c : cases) {
        const std::string output = mkhexOf(c.input);
        EXPECT_EQ(output.substr(0, c.record.size()), c.record) << c.name;
        EXPECT_EQ(output.size(), 128u * 45u) << c.name;
    }
}

TEST(Mkhex, ReadsNothingAfterThe1024thWord) {
    const std::string run = test::runOf(test::hexHLo(Words{{1023, "0102"}}));
    ByteSource input = ByteSource::fromText(run + "\r\nABCD12");
    StringSink output;
    mkhex(input, output);
    EXPECT_EQ(output.text, mkhexOf(run));
    char next = '\0';
    ASSERT_TRUE(input.read(next));
    EXPECT_EQ(next, '\r');
}

TEST(Mkhex, FewerThan1024WordsIsAnError) {
    const std::string list1023 = test::hexHLo(Words{}).substr(0, 1023 * 6);
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"", "list.obj: the list holds 0 words; 1024 are needed"},
        {" 3FFF\r\n", "list.obj: the list holds 1 word; 1024 are needed"},
        {list1023, "list.obj: the list holds 1023 words; 1024 are needed"},
        {list1023 + "\r\n  ", "list.obj: the list holds 1023 words; 1024 are needed"},
        {list1023 + "3FF", "list.obj: the list holds 1023 words and ends inside the next; 1024 are needed"},
    };
    for (const auto& c : cases) EXPECT_EQ(test::runErrorOf([&] { mkhexOf(c.input); }), c.message);
}

}  // namespace
}  // namespace tavik
