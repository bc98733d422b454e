/*
 * Checks how Intel HEX text becomes an image of 1024 program words, and which line is echoed for
 * each record taken. The table runs readHexImage on texts in memory and compares the whole image,
 * written out by writeHexHLo, with a list built from the expected words. The later tests cover
 * input that ends too early and then run loadHexImage on real files, where a failed load must
 * leave the old list and the directory as they were. The reading is a lenient one: wrong checksums
 * pass, and records after the end record still count.
 */
#include "image/load_hex_image.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// words maps a word address to its four characters, high byte first. They are text and not
// numbers, because the loader keeps the case of the digits and even takes characters that are no
// digits.
struct LoaderCase {
    const char* name;
    std::string input;
    std::map<int, std::string> words;  // every other word stays "3FFF"
    std::vector<std::string> echo;
};

// Turns the image into the text of its list, so that one comparison covers all the words, those
// left at 3FFF included.
std::string listOf(const ProgramImage& image) {
    StringSink sink;
    writeHexHLo(image, sink);
    return sink.text;
}

// The echo line of a record: its word count, then its word address at the
// second print zone (column 15).
std::string echo(int count, int address) {
    std::string line = " " + std::to_string(count) + " ";
    // Pads the count to 14 characters, so the blank before the address falls in column 15 and its
    // digits start in column 16.
    line.resize(14, ' ');
    return line + " " + std::to_string(address) + " ";
}

// Names the case in gtest's output, which would otherwise show the bytes of the struct.
void PrintTo(const LoaderCase& c, std::ostream* out) { *out << c.name; }

class LoaderCases : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderCases, StoresAndEchoesAsTheRecordsSay) {
    const LoaderCase& c = GetParam();
    ByteSource input = ByteSource::fromText(c.input);
    MemorySurface surface;
    const ProgramImage image = readHexImage(input, surface);
    EXPECT_EQ(listOf(image), test::hexHLo(c.words));
    // The echo is compared apart from the words, because a record can be echoed without storing
    // anything, as the end record is.
    EXPECT_EQ(surface.lines, c.echo);
}

// Counts and addresses are in bytes and are halved, rounding down: 10h bytes at 07F0h are 8 words
// from 1016, and 3 bytes at 3 are one word at 1. The bytes 01 02 give "0201". A record that starts
// at word 1024 or above is neither stored nor echoed; one that starts at 1022 with 4 words stores
// two and echoes all 4. A second type character of 1 stops the storing but not the echo. In "00Z2"
// the Z counts as 0, so the address is word 1.
INSTANTIATE_TEST_SUITE_P(
    Records, LoaderCases,
    ::testing::Values(
        LoaderCase{"Empty", "", {}, {}},
        LoaderCase{"EndRecordOnly", ":00000001FF\r\n", {}, {echo(0, 0)}},
        LoaderCase{"LastRecordOfImage",
                   ":1007F00001020304050607080910111213141516AA\r\n",
                   {{1016, "0201"}, {1017, "0403"}, {1018, "0605"}, {1019, "0807"},
                    {1020, "1009"}, {1021, "1211"}, {1022, "1413"}, {1023, "1615"}},
                   {echo(8, 1016)}},
        LoaderCase{"RecordsAboveTheImageArePassedOver",
                   ":020800000A0B00\r\n:02400E00F23F7F\r\n:02420000AB00FF\r\n:02000000863048\r\n",
                   {{0, "3086"}},
                   {echo(1, 0)}},
        LoaderCase{"StraddlingWord1023KeepsTheWordsInside",
                   ":0807FC00111122223333444400\r\n:02000000010100\r\n",
                   {{1022, "1111"}, {1023, "2222"}, {0, "0101"}},
                   {echo(4, 1022), echo(1, 0)}},
        LoaderCase{"OnlyTheSecondTypeCharacterCounts",
                   ":020000040030CA\r\n:02000201ABCD00\r\n:02000211ABCD00\r\n",
                   {{0, "3000"}},
                   {echo(1, 0), echo(1, 1), echo(1, 1)}},
        LoaderCase{"LowerCaseDataKeepsItsCase", ":02000000ff3f00\r\n:02000200aB0c00\r\n",
                   {{0, "3fff"}, {1, "0caB"}},
                   {echo(1, 0), echo(1, 1)}},
        LoaderCase{"NonHexDigitsCountZeroInCountAndAddress", ":0G00Z200ABCD00\r\n",
                   {},  // count 0: nothing stored
                   {echo(0, 1)}},
        LoaderCase{"LaterRecordWinsAndEndRecordDoesNotStop",
                   ":02000000111100\r\n:00000001FF\r\n:02000000222200\r\n",
                   {{0, "2222"}},
                   {echo(1, 0), echo(0, 0), echo(1, 0)}},
        LoaderCase{"JunkBetweenRecordsWithAColon",
                   "junk line\r\n\r\n  text :02000000343400\r\n; more\n:02000200565600\n",
                   {{0, "3434"}, {1, "5656"}},
                   {echo(1, 0), echo(1, 1)}},
        LoaderCase{"ShortDataFieldTakesCharactersByCount",
                   ":04000000AABB\r\n:0200020000\r\n",
                   // word 1 is made of the line end and the next record's ":0"
                   {{0, "BBAA"}, {1, std::string(":0\r\n")}},
                   {echo(2, 0)}},
        LoaderCase{"CrOnlyAndLfOnlyLineEnds", ":02000000111100\r:02000200222200\n:02000400333300",
                   {{0, "1111"}, {1, "2222"}, {2, "3333"}},
                   {echo(1, 0), echo(1, 1), echo(1, 2)}},
        LoaderCase{"OddCountAndAddressAreHalved", ":03000300AABBCC00\r\n",
                   {{1, "BBAA"}},
                   {echo(1, 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, InputEndingInsideARecordNamesTheRecordsLine) {
    for (const std::string& text : {std::string(":0"), std::string("x\r\n\r\n:0200000011"),
                                    std::string("\n\n:0200000"), std::string("\r\r:020000")}) {
        ByteSource input = ByteSource::fromText(text, "broken.hex");
        MemorySurface surface;
        try {
            readHexImage(input, surface);
            FAIL() << "no error for " << text;
        } catch (const RunError& error) {
            EXPECT_EQ(error.path(), "broken.hex");
            // Zero, as no system call failed: the fault lies in the content of the file.
            EXPECT_EQ(error.errorNumber(), 0);
            const std::string line = text.front() == ':' ? "1" : "3";
            EXPECT_EQ(error.action(), "the file ends inside the record that starts on line " + line);
        }
    }
}

TEST(Loader, WritesTheListOnlyWhenTheWholeInputIsRead) {
    test::TempDir dir;
    const std::string list = dir.file("hexhlo.obj");
    test::writeFile(list, "old list");
    // The first record is complete, so a word has already been read when the second one breaks
    // off. A list written along the way would show the loss of the old text.
    test::writeFile(dir.file("cut.hex"), ":02000000111100\r\n:0200020022");
    MemorySurface surface;
    EXPECT_THROW(loadHexImage(dir.file("cut.hex"), list, surface), RunError);
    EXPECT_EQ(test::readFile(list), "old list");
    // The directory is listed as well, so that a half-written or temporary file left behind would
    // fail the test.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cut.hex", "hexhlo.obj"}));

    test::writeFile(dir.file("good.hex"), ":02000000111100\r\n");
    loadHexImage(dir.file("good.hex"), list, surface);
    EXPECT_EQ(test::readFile(list), test::hexHLo(std::map<int, std::string>{{0, "1111"}}));
}

TEST(Loader, AListThatIsTheInputIsRefused) {
    test::TempDir dir;
    const std::string file = dir.file("same.obj");
    test::writeFile(file, ":02000200565600\r\n");
    MemorySurface surface;
    // Input and list are one path here. Writing the list would destroy the records, so the call
    // has to throw before it touches the file.
    EXPECT_THROW(loadHexImage(file, file, surface), RunError);
    EXPECT_EQ(test::readFile(file), ":02000200565600\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"same.obj"});
}

TEST(Loader, MissingInputChangesNothing) {
    test::TempDir dir;
    MemorySurface surface;
    try {
        loadHexImage(dir.file("missing.hex"), dir.file("out.obj"), surface);
        FAIL();
    } catch (const RunError& error) {
        EXPECT_EQ(error.path(), dir.file("missing.hex"));
        // Unlike a file that ends too early, a missing one carries the error number of the system.
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
    // The list must not be created, not even empty, when there is no input to read.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tavik
