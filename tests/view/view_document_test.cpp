// The viewer's Qt-free parts: navigation history, addresses typed or named, search, a file's line.
#include "view/view_document.h"

#include <gtest/gtest.h>

#include "parts/parts.h"
#include "support/test_files.h"
#include "view/navigation_history.h"

namespace tavik {
namespace {

TEST(NavigationHistory, GoesBackAndForwardAsABrowserDoes) {
    NavigationHistory history;
    EXPECT_FALSE(history.back(0x10));
    history.jumped(0x10);  // 10 -> 20
    history.jumped(0x20);  // 20 -> 30
    EXPECT_EQ(history.back(0x30), 0x20);
    EXPECT_EQ(history.back(0x20), 0x10);
    EXPECT_FALSE(history.back(0x10));
    EXPECT_EQ(history.forward(0x10), 0x20);
    EXPECT_EQ(history.forward(0x20), 0x30);
    EXPECT_FALSE(history.forward(0x30));
    // A jump after going back forgets what lay ahead.
    EXPECT_EQ(history.back(0x30), 0x20);
    history.jumped(0x20);  // 20 -> 40
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.back(0x40), 0x20);
    EXPECT_EQ(history.back(0x20), 0x10);

    NavigationHistory short_(2);
    for (int a = 1; a <= 5; ++a) short_.jumped(a);
    EXPECT_EQ(short_.back(6), 5);
    EXPECT_EQ(short_.back(5), 4);
    EXPECT_FALSE(short_.back(4));  // the oldest went first
}

class ViewDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadResult loaded = loadDocument(TAVIK_TEST_DATA "/list877.hex", *findPart("16f877"));
        ASSERT_TRUE(loaded.document) << loaded.error;
        document = loaded.document;
    }
    std::shared_ptr<const ViewDocument> document;
};

TEST_F(ViewDocumentTest, RowsAreTheSetWordsAndAnUnsetAddressFindsTheNextOne) {
    EXPECT_EQ(static_cast<int>(document->rows.size()), document->firmware.programSpan().count);
    EXPECT_EQ(document->rows.front(), 0);
    EXPECT_EQ(document->rows[static_cast<std::size_t>(document->rowOf(0x900))], 0x900);
    EXPECT_EQ(document->exactRowOf(0x800), -1);
    EXPECT_EQ(document->rows[static_cast<std::size_t>(document->rowOf(0x800))], 0x900);  // nothing between
    EXPECT_EQ(document->rowOf(0x1FFF), static_cast<int>(document->rows.size()) - 1);
}

TEST_F(ViewDocumentTest, AddressesAreTypedInHexOrByLabel) {
    const struct {
        const char* text;
        int address;  // -1: not an address of this document
    } cases[] = {
        {"1A00", 0x1A00}, {"0x1a00", 0x1A00}, {"1A00h", 0x1A00}, {" 2d ", 0x2D}, {"0", 0},
        {"1FFF", 0x1FFF}, {"2000", -1},       {"sub_0900", 0x900}, {"reset_vector", 0},
        {"lbl_0906", 0x906}, {"sub_0901", -1}, {"", -1},          {"12345", -1},     {"xyz", -1}, {"0x", -1},
    };
    for (const auto& c : cases) {
        const std::optional<int> address = parseAddress(c.text, *document);
        EXPECT_EQ(address.value_or(-1), c.address) << c.text;
    }
}

TEST_F(ViewDocumentTest, FindLooksAtLabelsInstructionsAndCommentsAndWrapsRound) {
    const auto address = [&](int row) { return row < 0 ? -1 : document->rows[static_cast<std::size_t>(row)]; };
    const int trisc = findRow(*document, "trisc", -1, true);
    EXPECT_EQ(address(trisc), 0x3A);  // "CLRF TRISC", any case
    EXPECT_EQ(findRow(*document, "TRISC", trisc, true), trisc);  // the only one: found again, last
    const int eeadr = findRow(*document, "EEADR", -1, true);
    EXPECT_EQ(address(eeadr), 0x36);
    EXPECT_EQ(address(findRow(*document, "EEADR", eeadr, true)), 0x3F);
    const int last = findRow(*document, "EEADR", eeadr, false);  // backwards from the first wraps to the last
    EXPECT_GE(address(last), 0x3F);
    EXPECT_EQ(findRow(*document, "EEADR", last, true), eeadr);  // and forward from the last wraps to the first
    EXPECT_EQ(address(findRow(*document, "sub_0900", 0, true)), 0x2D);  // the CALL names it
    EXPECT_EQ(address(findRow(*document, "sub_0900", 0x2D, true)), 0x900);  // then its label
    EXPECT_EQ(findRow(*document, "no such text", 0, true), -1);
    EXPECT_EQ(findRow(*document, "", 0, true), -1);
}

TEST(ViewDocument, AFileThatCannotBeShownSaysWhy) {
    test::TempDir dir;
    test::writeFile(dir.file("text.hex"), "no records here\n");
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
    test::writeFile(dir.file("f"), "one\r\ntwo\rthree\nfour");
    EXPECT_EQ(readFileLine(dir.file("f"), 1), "one");
    EXPECT_EQ(readFileLine(dir.file("f"), 2), "two");
    EXPECT_EQ(readFileLine(dir.file("f"), 3), "three");
    EXPECT_EQ(readFileLine(dir.file("f"), 4), "four");
    EXPECT_EQ(readFileLine(dir.file("f"), 5), "");
    EXPECT_EQ(readFileLine(dir.file("f"), 4, 2), "fo");
    EXPECT_EQ(readFileLine(dir.file("missing"), 1), "");
}

}  // namespace
}  // namespace tavik
