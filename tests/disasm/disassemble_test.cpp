/*
 * Runs disassemble() end to end, from a hex file on disk to a listing on disk, while a
 * MemorySurface collects the echoed lines. The tests work in a TempDir and read the listing back,
 * so what they compare is the finished file. Expected text comes from golden files, or is built in
 * the test where it is regular enough. The failure tests turn the question round: after a RunError
 * the directory and its files must be as they were before the call.
 */
#include "disasm/disassemble.h"
#include "disasm/profiles/disassembler_programs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "support/golden.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// Puts a newline behind the last line too, so a golden echo file has to end with one; no lines
// give an empty text.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// settings is a reference, so a row points at a layout object instead of holding a copy. program
// must be a name findConfiguration() knows, because the test dereferences the result at once.
struct GoldenRun {
    const char* input;  // under tests/data
    const char* program;
    const ListingSettings& settings;
    ListingEncoding encoding;
    const char* golden;  // under tests/golden
};

// Real programs assembled by gpasm, one per device, and a damaged file.
const GoldenRun kGoldenRuns[] = {
    {"crossing84.hex", "tavik-r1", kTextLayout, ListingEncoding::ShiftJis, "crossing84.tavik-r1.text.prn"},
    {"serial628.hex", "tavik-mid-r2", kCsvLayout, ListingEncoding::ShiftJis, "serial628.tavik-mid-r2.csv.prn"},
    {"logger877.hex", "tavik-max-r2", kAssemblerLayout, ListingEncoding::ShiftJis, "logger877.tavik-max-r2.asm.prn"},
    {"logger877.hex", "tavik-max", kTextLayout, ListingEncoding::Utf8, "logger877.tavik-max.text.utf8.prn"},
    {"damaged.hex", "tavik-mid", kTextLayout, ListingEncoding::ShiftJis, "damaged.tavik-mid.text.prn"},
};

TEST(Disassemble, GoldenListings) {
    for (const GoldenRun& run : kGoldenRuns) {
        SCOPED_TRACE(run.golden);
        // A fresh directory per run, so that the check of its entries below speaks for this run
        // alone.
        test::TempDir dir;
        MemorySurface surface;
        disassemble(std::string(TAVIK_TEST_DATA) + "/" + run.input, dir.file("out.prn"),
                    *findConfiguration(run.program), run.settings, run.encoding, surface);
        test::expectGolden(test::readFile(dir.file("out.prn")), run.golden,
                           run.encoding == ListingEncoding::ShiftJis ? test::GoldenText::Cp932
                                                                     : test::GoldenText::Utf8);
        // Catches a temporary file left behind beside the listing.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.prn"});
    }
}

TEST(Disassemble, EchoOfADamagedFile) {
    // Record echo, then one line per listed word; the window shows word bytes
    // of 80h and more as Latin-1 characters.
    test::TempDir dir;
    MemorySurface surface;
    disassemble(std::string(TAVIK_TEST_DATA) + "/damaged.hex", dir.file("out.prn"), *findConfiguration("tavik-mid"),
                kTextLayout, ListingEncoding::ShiftJis, surface);
    // Five record lines and 1023 word lines, 1028 together.
    EXPECT_EQ(surface.lines.size(), 5u + 1023u);
    test::expectGolden(joinLines(surface.lines), "damaged.tavik-mid.echo.txt", test::GoldenText::Utf8);
}

TEST(Disassemble, AnInputWithoutRecordsListsTheErasedImage) {
    test::TempDir dir;
    // Text without a colon holds no record to load; that is accepted as input and must not raise
    // an error.
    test::writeFile(dir.file("empty.hex"), "no records here\r\n");
    MemorySurface surface;
    disassemble(dir.file("empty.hex"), dir.file("out.prn"), *findConfiguration("tavik"), kTextLayout,
                ListingEncoding::ShiftJis, surface);
    std::string expected;
    for (int address = 0; address < 1024; ++address) {
        char line[40];
        // %3X right-aligns the address: 0 gives two blanks and a 0, 1023 gives 3FF. A line is 27
        // characters with its CR LF and fits the buffer.
        std::snprintf(line, sizeof line, " 3FFF  %3X  ADDLW   0FFh \r\n", address);
        expected += line;
    }
    EXPECT_EQ(test::readFile(dir.file("out.prn")), expected);
    ASSERT_EQ(surface.lines.size(), 1024u);
    EXPECT_EQ(surface.lines.front(), "3FFF 0 ADDLW 0FFh");
    EXPECT_EQ(surface.lines.back(), "3FFF 3FF ADDLW 0FFh");
}

TEST(Disassemble, RunsAgainAndLayoutsChangeOnlyTheFile) {
    test::TempDir dir;
    const std::string input = std::string(TAVIK_TEST_DATA) + "/crossing84.hex";
    const DisassemblerConfig& config = *findConfiguration("tavik");
    // One surface serves all four runs, so the echoes pile up and can be compared with each other.
    MemorySurface surface;
    std::vector<std::string> listings;
    // The text layout comes twice in a row: the second run meets the first one's out.prn and must
    // replace it, not append to it.
    for (const ListingSettings* settings : {&kTextLayout, &kTextLayout, &kCsvLayout, &kAssemblerLayout}) {
        disassemble(input, dir.file("out.prn"), config, *settings, ListingEncoding::ShiftJis, surface);
        listings.push_back(test::readFile(dir.file("out.prn")));
    }
    EXPECT_EQ(listings[0], listings[1]);
    EXPECT_NE(listings[1], listings[2]);
    EXPECT_NE(listings[2], listings[3]);
    // Four runs, four times the same echo one after the other.
    ASSERT_EQ(surface.lines.size() % 4, 0u);
    const std::size_t perRun = surface.lines.size() / 4;
    for (std::size_t i = 0; i < perRun; ++i) {
        for (std::size_t run = 1; run < 4; ++run) ASSERT_EQ(surface.lines[run * perRun + i], surface.lines[i]) << i;
    }
}

TEST(Disassemble, AListingThatIsTheInputIsRefused) {
    test::TempDir dir;
    const std::string file = dir.file("same.obj");
    const std::string hex = ":02000200863000\r\n";
    test::writeFile(file, hex);
    MemorySurface surface;
    try {
        disassemble(file, file, *findConfiguration("tavik"), kCsvLayout, ListingEncoding::Utf8, surface);
        // Reached only when nothing was thrown; FAIL() leaves the test, so the checks below run
        // only after an error.
        FAIL();
    } catch (const RunError& error) {
        EXPECT_EQ(error.path(), file);
        EXPECT_EQ(std::string(error.what()), file + ": the output is the input file itself; no file changed (name "
                                                    "another output)");
    }
    // Opening the output for writing would already empty the file, so the refusal has to come
    // before that.
    EXPECT_EQ(test::readFile(file), hex);
    EXPECT_TRUE(surface.lines.empty());  // nothing read, nothing echoed
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"same.obj"});
}

TEST(Disassemble, AFailedRunChangesNoFile) {
    test::TempDir dir;
    // The second record promises two data bytes but ends after the first, 86h, so the run fails on
    // content after a complete first record.
    test::writeFile(dir.file("cut.hex"), ":02000000863048\r\n:0200020086");
    test::writeFile(dir.file("good.hex"), ":02000000863048\r\n");
    test::writeFile(dir.file("old.prn"), "old listing");
    const struct {
        std::string input;
        std::string listing;
        std::string path;  // the file the error names
        // 0 where the failure lies in the content and not in a system call, as for cut.hex.
        int errorNumber;
    } cases[] = {
        {dir.file("missing.hex"), dir.file("old.prn"), dir.file("missing.hex"), ENOENT},
        {dir.file("good.hex"), dir.file("nowhere/out.prn"), dir.file("nowhere/out.prn"), ENOENT},
        {dir.file("cut.hex"), dir.file("old.prn"), dir.file("cut.hex"), 0},
        {dir.file("missing.hex"), dir.file("nowhere/out.prn"), dir.file("missing.hex"), ENOENT},  // input first
    };
    for (const auto& c : cases) {
        MemorySurface surface;
        try {
            disassemble(c.input, c.listing, *findConfiguration("tavik"), kTextLayout, ListingEncoding::ShiftJis,
                        surface);
            // ADD_FAILURE() and not FAIL(), so the file checks and the remaining cases still run.
            ADD_FAILURE() << "no failure for " << c.input << " to " << c.listing;
        } catch (const RunError& error) {
            EXPECT_EQ(error.path(), c.path);
            EXPECT_EQ(error.errorNumber(), c.errorNumber) << error.what();
        }
        EXPECT_EQ(test::readFile(dir.file("old.prn")), "old listing");
        // The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"cut.hex", "good.hex", "old.prn"}));
    }
}

}  // namespace
}  // namespace tavik
