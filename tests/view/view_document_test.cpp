// The viewer's Qt-free parts: navigation history, addresses typed or named, search, a file's line.
#include "view/view_document.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "parts/parts.h"
#include "support/test_files.h"
#include "view/navigation_history.h"

namespace tavik {
namespace {

// Checks the widget-free half of the viewer through its functions. loadDocument turns a path and a
// part into a LoadResult holding a shared, const document, an error text or a cancelled flag; row
// lookup, address parsing, search and export then work on that document. The fixture loads
// list877.hex afresh for each test that uses it, and the other tests write their input into a
// TempDir or use the test data. The expected addresses come from the checked-in hex files, so a
// change to that data changes the numbers here. A WorkControl carries the stop request into a load
// or export and brings progress back.
TEST(NavigationHistory, GoesBackAndForwardAsABrowserDoes) {
    NavigationHistory history;
    EXPECT_FALSE(history.back(0x10));
    // jumped() takes the address being left, not the one jumped to. The destination enters the
    // history only when back() or forward() is told where the reader now stands.
    history.jumped(0x10);  // 10 -> 20
    history.jumped(0x20);  // 20 -> 30
    EXPECT_EQ(history.back(0x30), 0x20);
    EXPECT_EQ(history.back(0x20), 0x10);
    EXPECT_FALSE(history.back(0x10));
    // Going back stored 30, then 20, as the way ahead, so forward gives 20 first and then 30; each
    // step forward stores the address it leaves for back again.
    EXPECT_EQ(history.forward(0x10), 0x20);
    EXPECT_EQ(history.forward(0x20), 0x30);
    EXPECT_FALSE(history.forward(0x30));
    // A jump after going back forgets what lay ahead.
    EXPECT_EQ(history.back(0x30), 0x20);
    history.jumped(0x20);  // 20 -> 40
    EXPECT_FALSE(history.canGoForward());
    // Only the way ahead was dropped: 10 is still behind, and the new jump put 20 on top of it.
    EXPECT_EQ(history.back(0x40), 0x20);
    EXPECT_EQ(history.back(0x20), 0x10);

    // With room for two entries, the jumps from 1 to 5 leave only 4 and 5, so a third step back
    // finds nothing.
    NavigationHistory short_(2);
    for (int a = 1; a <= 5; ++a) short_.jumped(a);
    EXPECT_EQ(short_.back(6), 5);
    EXPECT_EQ(short_.back(5), 4);
    EXPECT_FALSE(short_.back(4));  // the oldest went first
}

class ViewDocumentTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, which is why the tests use
    // document without a null check.
    void SetUp() override {
        LoadResult loaded = loadDocument(TAVIK_TEST_DATA "/list877.hex", *findPart("16f877"));
        ASSERT_TRUE(loaded.document) << loaded.error;
        document = loaded.document;
    }
    // Shares ownership with the LoadResult, so the document outlives that local variable of SetUp.
    std::shared_ptr<const ViewDocument> document;
};

TEST_F(ViewDocumentTest, RowsAreTheSetWordsAndAnUnsetAddressFindsTheNextOne) {
    EXPECT_EQ(static_cast<int>(document->rows.size()), document->firmware.programSpan().count);
    EXPECT_EQ(document->rows.front(), 0);
    // rowOf always has a row to give and may move on to a later address, while exactRowOf answers
    // -1 for an unset word. Test for -1 before using the latter as an index.
    EXPECT_EQ(document->rows[static_cast<std::size_t>(document->rowOf(0x900))], 0x900);
    EXPECT_EQ(document->exactRowOf(0x800), -1);
    EXPECT_EQ(document->rows[static_cast<std::size_t>(document->rowOf(0x800))], 0x900);  // nothing between
    // The highest address must still give a row inside the vector, since callers index rows with
    // the result directly.
    EXPECT_EQ(document->rowOf(0x1FFF), static_cast<int>(document->rows.size()) - 1);
}

TEST_F(ViewDocumentTest, AddressesAreTypedInHexOrByLabel) {
    // Digits are read as hex with or without 0x or h, blanks around them are dropped, and labels
    // match in any case. 1FFF is the last address taken and 2000 is one too many. A name such as
    // sub_0901 must be a label that exists: its digits alone do not make it an address.
    const struct {
        const char* text;
        int address;  // -1: not an address of this document
    } cases[] = {
        {"1A00", 0x1A00}, {"0x1a00", 0x1A00}, {"1A00h", 0x1A00}, {" 2d ", 0x2D}, {"0", 0},
        {"1FFF", 0x1FFF}, {"2000", -1},       {"sub_0900", 0x900}, {"reset_vector", 0},
        {"lbl_0906", 0x906}, {"SUB_0900", 0x900}, {"Reset_Vector", 0}, {"sub_0901", -1}, {"", -1},          {"12345", -1},     {"xyz", -1}, {"0x", -1},
    };
    for (const auto& c : cases) {
        const std::optional<int> address = parseAddress(c.text, *document);
        // An absent address becomes -1, which no real address can be, so one table holds both
        // outcomes.
        EXPECT_EQ(address.value_or(-1), c.address) << c.text;
    }
}

TEST_F(ViewDocumentTest, FindLooksAtLabelsInstructionsAndCommentsAndWrapsRound) {
    // Keeps -1 as it is, so that a search that fails shows up as a failed expectation and not as
    // an index outside rows.
    const auto address = [&](int row) { return row < 0 ? -1 : document->rows[static_cast<std::size_t>(row)]; };
    // The search begins at the row after the given one, so -1 is the start that takes in row 0.
    const int trisc = findRow(*document, "trisc", -1, true);
    EXPECT_EQ(address(trisc), 0x3A);  // "CLRF TRISC", any case
    EXPECT_EQ(findRow(*document, "TRISC", trisc, true), trisc);  // the only one: found again, last
    const int eeadr = findRow(*document, "EEADR", -1, true);
    EXPECT_EQ(address(eeadr), 0x36);
    EXPECT_EQ(address(findRow(*document, "EEADR", eeadr, true)), 0x3F);
    const int last = findRow(*document, "EEADR", eeadr, false);  // backwards from the first wraps to the last
    EXPECT_GE(address(last), 0x3F);
    EXPECT_EQ(findRow(*document, "EEADR", last, true), eeadr);  // and forward from the last wraps to the first
    // From row 0 the operand of the CALL at 2D comes before the label at 900, because operands are
    // searched as well as labels.
    EXPECT_EQ(address(findRow(*document, "sub_0900", 0, true)), 0x2D);  // the CALL names it
    EXPECT_EQ(address(findRow(*document, "sub_0900", 0x2D, true)), 0x900);  // then its label
    EXPECT_EQ(findRow(*document, "no such text", 0, true), -1);
    // Empty text counts as not found; otherwise it would match at the next row whatever that held.
    EXPECT_EQ(findRow(*document, "", 0, true), -1);
}

TEST_F(ViewDocumentTest, FindLooksAtWordsAndHexWordPatternsAndCountsMatches) {
    // Gives addresses instead of row numbers, which would shift with each unset word before them.
    const auto addresses = [&](std::string_view text) {
        std::vector<int> found;
        for (const int row : matchingRows(*document, text)) found.push_back(document->rows[static_cast<std::size_t>(row)]);
        return found;
    };
    EXPECT_EQ(addresses("3006"), std::vector<int>({0x19}));              // the Word column
    // Each ? stands for one hex digit, case does not matter, and any run of blanks parts the
    // words. 0E71 at 11 and 0083 at 12 therefore match, and only the row of the first word is
    // reported.
    EXPECT_EQ(addresses("0e?? 0083"), std::vector<int>({0x11}));         // 0E71 0083: the first of the run
    EXPECT_EQ(addresses("0E71   0083"), std::vector<int>({0x11}));
    EXPECT_EQ(addresses("0E?? 0183"), std::vector<int>({0x05}));         // 0E03 0183
    EXPECT_TRUE(addresses("0E?? 0084").empty());
    // A CALL is 2000h with its target in the low 11 bits, so 2000h + 39h gives 2039h.
    EXPECT_EQ(addresses("2039").size(), 2u);                             // two CALLs of sub_0039
    // The pattern runs over consecutive addresses only: 0004 (00F0) follows 0001 (2816) in rows, not in memory.
    EXPECT_TRUE(addresses("2816 00F0").empty());
    // Single search and the list of matches have to agree, so the first hit from -1 is the front
    // of matchingRows for patterns and for text.
    EXPECT_EQ(document->rows[static_cast<std::size_t>(findRow(*document, "0e?? 0083", -1, true))], 0x11);
    EXPECT_EQ(matchingRows(*document, "EEADR").front(), findRow(*document, "EEADR", -1, true));
    EXPECT_TRUE(matchingRows(*document, "").empty());
}

TEST(ViewDocument, AFileThatCannotBeShownSaysWhy) {
    test::TempDir dir;
    test::writeFile(dir.file("text.hex"), "no records here\n");
    // The bytes 02, 86 and 30 add up to B8, so the right checksum is 48 and not 4A. The end record
    // is good, yet without data the file is still refused.
    test::writeFile(dir.file("bad.hex"), ":0200000086304A\n:00000001FF\n");  // wrong checksum only
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.file("missing.hex"), "missing.hex"},
        {dir.file("text.hex"), "nothing could be read (no Intel HEX record"},
        {dir.file("bad.hex"), "nothing could be read (checksum"},
        {dir.path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        const LoadResult loaded = loadDocument(c.path, *findPart("16f84"));
        EXPECT_FALSE(loaded.document) << c.path;
        EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
    }
}

TEST(ViewDocument, ReadsOneLineWhateverEndsThem) {
    test::TempDir dir;
    // CR LF counts as one line end, and a lone CR or LF as one each. The fourth line has no end at
    // all and must still be found.
    test::writeFile(dir.file("f"), "one\r\ntwo\rthree\nfour");
    EXPECT_EQ(readFileLine(dir.file("f"), 1, 1).text, "one");
    EXPECT_EQ(readFileLine(dir.file("f"), 2, 1).text, "two");
    EXPECT_EQ(readFileLine(dir.file("f"), 3, 1).text, "three");
    EXPECT_EQ(readFileLine(dir.file("f"), 4, 1).text, "four");
    EXPECT_EQ(readFileLine(dir.file("f"), 5, 1).text, "");
    // found tells a line that does not exist from one that is merely empty, as both have empty
    // text.
    EXPECT_FALSE(readFileLine(dir.file("f"), 5, 1).found);
    // The last argument limits the bytes kept: two of "four" leave "fo", and cutAfter says that
    // more followed.
    EXPECT_EQ(readFileLine(dir.file("f"), 4, 1, 2).text, "fo");
    EXPECT_TRUE(readFileLine(dir.file("f"), 4, 1, 2).cutAfter);
    EXPECT_EQ(readFileLine(dir.file("missing"), 1, 1).text, "");
    EXPECT_FALSE(readFileLine(dir.file("missing"), 1, 1).found);
}

// A column far into a long line: only a window of the line around it is
// kept, and the caret falls on the column's byte.
TEST(ViewDocument, AFarColumnOfALongLineReadsABoundedPiece) {
    test::TempDir dir;
    std::string line(3'000'000, '.');
    line[2'500'000 - 1] = 'X';  // column 2 500 000
    test::writeFile(dir.file("long"), ":00000001FF\n" + line + "\nlast\n");
    // The window is held inside the line: column 1 leaves nothing cut before it, the last column
    // nothing after it, and a column past the end is treated like the end.
    const struct {
        std::uint64_t column;
        bool cutBefore, cutAfter;
    } cases[] = {{2'500'000, true, true}, {1, false, true}, {3'000'000, true, false}, {9'000'000, true, false}};
    for (const auto& c : cases) {
        const LineExcerpt excerpt = readFileLine(dir.file("long"), 2, c.column, 512);
        EXPECT_TRUE(excerpt.found);
        EXPECT_LE(excerpt.text.size(), 512u) << c.column;
        // The caret may equal the limit, one past a full window, so compare it with the text's
        // size before indexing. Only the row known to hold the X is indexed here.
        EXPECT_LE(excerpt.caret, 512u) << c.column;
        EXPECT_EQ(excerpt.cutBefore, c.cutBefore) << c.column;
        EXPECT_EQ(excerpt.cutAfter, c.cutAfter) << c.column;
        if (c.column == 2'500'000) {
            EXPECT_EQ(excerpt.text[excerpt.caret], 'X');
        }
    }
    // The reader has to pass over the whole long line, not just the piece it keeps, to count the
    // next line correctly.
    EXPECT_EQ(readFileLine(dir.file("long"), 3, 1).text, "last");
}

// Neither the load nor the line reader opens what is not a regular file: a
// FIFO nobody writes, /dev/zero (endless) and a link to it are refused at once.
TEST(ViewDocument, NoRegularFileIsReadAndNoneHoldsTheReader) {
    test::TempDir dir;
    // A plain open of a FIFO for reading waits for a writer, so a mistake here shows as a test
    // that hangs, not one that fails.
    ASSERT_EQ(::mkfifo(dir.file("fifo.hex").c_str(), 0600), 0);
    // The link is judged by what it points to, but the message names the path that was given.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.hex"));
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.file("fifo.hex"), "it is a pipe (FIFO), not a regular file"},
        {"/dev/zero", "it is a character device, not a regular file"},
        {dir.file("zero.hex"), "it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        const LoadResult loaded = loadDocument(c.path, *findPart("16f84"));
        EXPECT_FALSE(loaded.document) << c.path;
        EXPECT_NE(loaded.error.find(c.path + ": cannot open the input file: " + c.says), std::string::npos)
            << loaded.error;
        EXPECT_FALSE(readFileLine(c.path, 1, 1).found) << c.path;
    }
}

TEST(ViewDocument, ALoadStopsWhenAskedAndSaysHowFarItGot) {
    test::TempDir dir;
    // 64 MB of text between records, with no byte on disk.
    const std::string path = dir.file("big.hex");
    // resize_file works only on a file that exists, so an empty one is written first.
    test::writeFile(path, "");
    std::filesystem::resize_file(path, 64u << 20);
    WorkControl control;
    // Set before the load starts, so the outcome depends on no second thread or timing.
    control.cancelled = true;
    const LoadResult stopped = loadDocument(path, *findPart("16f84"), &control);
    // Being stopped is a third outcome, with neither a document nor an error; callers must test
    // cancelled before they report a failure.
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.document);
    EXPECT_EQ(stopped.error, "");
    EXPECT_EQ(control.total, 64u << 20);
    EXPECT_LE(control.done, 64u * 1024);  // one block, then it stopped

    WorkControl whole;
    const LoadResult loaded = loadDocument(TAVIK_TEST_DATA "/list877.hex", *findPart("16f877"), &whole);
    ASSERT_TRUE(loaded.document);
    // A load that runs to its end must bring done up to total, or a progress display would stop
    // short.
    EXPECT_EQ(whole.done, whole.total);
}

TEST(ViewDocument, ExportRefusesWhatIsNoRegularFileAndTheOpenFirmware) {
    test::TempDir dir;
    const std::string input = dir.file("in.hex");
    // A copy is opened because the test tries to export over its input; the checked-in file must
    // not be at risk.
    test::writeFile(input, test::readFile(TAVIK_TEST_DATA "/list877.hex"));
    const LoadResult loaded = loadDocument(input, *findPart("16f877"));
    ASSERT_TRUE(loaded.document) << loaded.error;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(input, dir.file("link.lst"));
    // A hard link has a path of its own and resolves to nothing else, so comparing paths cannot
    // find it: the file itself has to be compared.
    std::filesystem::create_hard_link(input, dir.file("hard.lst"));
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.file("fifo"), "cannot write the output file: it is a pipe (FIFO), not a regular file"},
        {"/dev/full", "cannot write the output file: it is a character device, not a regular file"},
        {input, "cannot write the output file: it is the open firmware file"},
        {dir.file("link.lst"), "cannot write the output file: it is the open firmware file"},
        {dir.file("hard.lst"), "cannot write the output file: it is the open firmware file"},
    };
    for (const auto& c : cases) {
        const ExportResult result = exportDocument(*loaded.document, "text", c.path);
        EXPECT_EQ(result.error, c.path + ": " + c.says);
    }
    // Read after all the refusals, since opening the target for writing could already have emptied
    // it.
    EXPECT_EQ(test::readFile(input), test::readFile(TAVIK_TEST_DATA "/list877.hex"));
    // Stopped before it is complete: the old file stays.
    test::writeFile(dir.file("kept.lst"), "old");
    WorkControl control;
    control.cancelled = true;
    EXPECT_TRUE(exportDocument(*loaded.document, "text", dir.file("kept.lst"), &control).cancelled);
    EXPECT_EQ(test::readFile(dir.file("kept.lst")), "old");
    // The same target without a stop is replaced, which shows that the old text stayed because of
    // the stop.
    EXPECT_EQ(exportDocument(*loaded.document, "json", dir.file("kept.lst")).error, "");
    EXPECT_NE(test::readFile(dir.file("kept.lst")), "old");
}

TEST(ViewDocument, NamesAndTextsAreShownWithTheirOddBytesSpelledOut) {
    // Valid UTF-8 stays as it is. Other odd bytes are put in the shell's $'...' form, in octal or
    // as \n: E9 is 3*64 + 5*8 + 1, so \351.
    const struct {
        std::string name, shown;
    } names[] = {
        {"plain.hex", "plain.hex"},
        {"café.hex", "café.hex"},
        {"a\nb.hex", "'a'$'\\n''b.hex'"},
        {"caf\xE9.hex", "'caf'$'\\351''.hex'"},
        {"it's\x1B[2J.hex", "'it'\\''s'$'\\033''[2J.hex'"},
        {"\xC0\xAF", "$'\\300'$'\\257'"},  // an overlong '/'
    };
    for (const auto& n : names) EXPECT_EQ(printableName(n.name), n.shown) << n.name;
    // Unlike names, running text gets hex escapes and no quotes, and keeps its tabs; CR and LF are
    // spelled out so that the text stays on one line.
    EXPECT_EQ(printableText("caf\xE9 is\tok\r\n"), "caf\\xE9 is\tok\\x0D\\x0A");
    EXPECT_EQ(printableText("café"), "café");
}

// The names file beside the firmware is read on opening, as `list` reads it:
// its names in the rows and exports, a bad entry kept with its line.
TEST(ViewDocument, ReadsTheNamesFileBesideTheFirmware) {
    test::TempDir dir;
    test::writeFile(dir.file("fw.hex"), test::readFile(TAVIK_TEST_DATA "/list628.hex"));
    test::writeFile(dir.file("fw.hex.tavik.json"), "{\"labels\": {\"0x000E\": \"uart_init\",\n \"0x0018\": \"9x\"}}\n");
    const LoadResult loaded = loadDocument(dir.file("fw.hex"), *findPart("16f628"));
    ASSERT_TRUE(loaded.document) << loaded.error;
    const ViewDocument& document = *loaded.document;
    ASSERT_TRUE(document.names);
    EXPECT_EQ(document.names->labels.at(0x0E), "uart_init");
    ASSERT_EQ(document.namesProblems.size(), 1u);
    EXPECT_EQ(document.namesProblems[0].line, 2);
    StringSink text;
    writeDocument(document, "text", text, nullptr);
    // The name has to reach the operand of a CALL, not only the row it labels.
    EXPECT_NE(text.text.find("CALL    uart_init"), std::string::npos) << text.text;
    EXPECT_NE(text.text.find("names from"), std::string::npos);
}

}  // namespace
}  // namespace tavik
