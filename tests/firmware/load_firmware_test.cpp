// loadFirmware: the diagnostics kept and counted, what the watcher sees, the
// note of a missing reset vector, and the verdict "nothing could be read".
#include <string>

#include <gtest/gtest.h>

#include "common/hex_text.h"
#include "firmware/load_firmware.h"
#include "parts/parts.h"

namespace tavik {
namespace {

// Counts the reports and drops what they say, so that seen can be held against total() however
// many diagnostics are kept.
class Counting final : public DiagnosticSink {
public:
    void report(Diagnostic) override { ++seen; }
    std::uint64_t seen = 0;
};

std::string repeated(const std::string& line, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += line;
    return text;
}

// A record with a wrong checksum on every line: more faults than are kept.
TEST(LoadFirmware, KeepsTheFirstDiagnosticsAndCountsThemAll) {
    // Five more than the limit, so that the number kept and the number counted must differ.
    const std::size_t lines = kMaxKeptDiagnostics + 5;
    // The bytes before the checksum add up to 01h, so FFh would be right and FEh is wrong. The
    // record also has an odd count, yet one error for each is expected.
    ByteSource input = ByteSource::fromText(repeated(":0100000000FE\n", lines) + ":00000001FF\n", "bad.hex");
    Counting watcher;
    const LoadedFirmware loaded = loadFirmware(input, findPart("16f84"), LoadOptions{&watcher});
    EXPECT_EQ(loaded.errors, lines);
    EXPECT_EQ(loaded.total(), lines);
    EXPECT_EQ(watcher.seen, lines);
    ASSERT_EQ(loaded.diagnostics.size(), kMaxKeptDiagnostics);
    EXPECT_EQ(loaded.diagnostics.front().line, 1u);
    // With one error on each line, the last diagnostic kept has the limit itself as its line: the
    // later ones are dropped, not the earlier.
    EXPECT_EQ(loaded.diagnostics.back().line, kMaxKeptDiagnostics);
    EXPECT_TRUE(loaded.nothingRead);
}

// Without a part every mid-range memory is read; the second configuration
// word needs a part that has one (from gputils' files, where installed).
TEST(LoadFirmware, TheVerdictAsksForErrorsAndNothingSet) {
    struct Case {
        const char* name;
        std::string text;
        bool nothingRead;
        const char* part = nullptr;
    };
    // The verdict needs an error and no cell set in any memory. The addresses are in bytes: 400Eh
    // is word 2007h, the configuration word, 4200h is word 2100h, the first EEPROM byte, and 4010h
    // is word 2008h, the second configuration word. One cell set in any of them is enough to make
    // it false.
    const Case cases[] = {
        {"no record at all", "hello\n", true},
        {"only a damaged record", ":0100000000FE\n:00000001FF\n", true},
        {"an empty file, which has no error", ":00000001FF\n", false},
        {"one good word beside a damaged one", ":02000000FF3FC0\n:0100000000FE\n:00000001FF\n", false},
        {"only the configuration word", ":02400E00F23F7F\n:0100000000FE\n:00000001FF\n", false},
        {"only an EEPROM byte", ":0242000041007B\n:0100000000FE\n:00000001FF\n", false},
        {"only the second configuration word", ":02401000FF3F70\n:0100000000FE\n:00000001FF\n", false, "16f887"},
    };
    for (const Case& c : cases) {
        const PartHandle part = c.part != nullptr ? lookupPart(c.part) : nullptr;
        if (c.part != nullptr && part == nullptr) continue;  // gputils' part files are not installed
        ByteSource input = ByteSource::fromText(c.text, "t.hex");
        EXPECT_EQ(loadFirmware(input, part.get()).nothingRead, c.nothingRead) << c.name;
    }
}

TEST(LoadFirmware, NotesAMissingResetVectorOnlyWhenAsked) {
    const std::string text = ":020020000A28AC\n:00000001FF\n";  // one word, at 0010h
    // The same text is read both ways, so the option alone makes the difference between one note
    // and none.
    for (const bool asked : {false, true}) {
        ByteSource input = ByteSource::fromText(text, "t.hex");
        Counting watcher;
        const LoadedFirmware loaded = loadFirmware(input, findPart("16f84"), LoadOptions{&watcher, asked});
        EXPECT_EQ(loaded.notes, asked ? 1u : 0u);
        // The note goes through the watcher too and is part of total(), though it is no error.
        EXPECT_EQ(watcher.seen, loaded.total());
        EXPECT_EQ(loaded.errors, 0u);
        if (asked) {
            ASSERT_EQ(loaded.diagnostics.size(), 1u);
            EXPECT_EQ(loaded.diagnostics[0].kind, DiagnosticKind::NoReset);
            EXPECT_EQ(loaded.diagnostics[0].line, 1u);
            EXPECT_NE(loaded.diagnostics[0].message.find("the lowest program word is 0010h"), std::string::npos);
        }
    }
}

// digits is the least width, not a limit: 5h at width 2 gets a zero in front, while 12345h at
// width 4 keeps its five digits. The suffix and the prefix are added outside that width.
TEST(HexText, ThreeSpellingsPaddedNeverCut) {
    struct Case {
        std::uint64_t value;
        int digits;
        const char* digitsText;
    };
    const Case cases[] = {{0, 4, "0000"}, {0x3FF, 4, "03FF"}, {0xAB, 2, "AB"}, {0x5, 2, "05"},
                          {0x12345, 4, "12345"}, {0xFFFF, 1, "FFFF"}, {0, 1, "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(hexDigits(c.value, c.digits), c.digitsText);
        EXPECT_EQ(hexSuffixed(c.value, c.digits), std::string(c.digitsText) + "h");
        EXPECT_EQ(hexPrefixed(c.value, c.digits), "0x" + std::string(c.digitsText));
    }
}

}  // namespace
}  // namespace tavik
