// readFirmware: a table of damaged files, each fault with its line, column and kind,
// and the model that the readable part of each file gives.
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "firmware/read_firmware.h"
#include "parts/parts.h"

namespace tavik {
namespace {

// Where a diagnostic points and its kind, without the message, so that the table stays valid when
// a wording changes. The messages have tests of their own.
struct Found {
    std::uint64_t line;
    std::uint64_t column;
    std::string kind;

    // EXPECT_EQ on two vectors of Found needs this comparison of the elements.
    bool operator==(const Found&) const = default;
};

// gtest finds this by its name and argument type, and a failed comparison then shows "2:18
// checksum" in place of raw bytes.
void PrintTo(const Found& f, std::ostream* os) { *os << f.line << ":" << f.column << " " << f.kind; }

// found and messages run in parallel: the same index in both stands for the same diagnostic.
struct Loaded {
    Firmware firmware;
    std::vector<Found> found;
    std::vector<std::string> messages;
};

// Reads a text held in memory. With no device the reader gets a null part, and the addresses are
// then not held to the memories of one chip.
Loaded load(const std::string& text, const char* device = nullptr) {
    ByteSource input = ByteSource::fromText(text, "t.hex");
    DiagnosticList list;
    // The reading happens here, while loaded is being set up, and fills list; the loop below can
    // then copy from it.
    Loaded loaded{readFirmware(input, device != nullptr ? findPart(device) : nullptr, list), {}, {}};
    for (const Diagnostic& d : list.items) {
        loaded.found.push_back({d.line, d.column, std::string(kindName(d.kind))});
        loaded.messages.push_back(d.message);
    }
    return loaded;
}

// The end record, added to nearly every text, since a text without it gives a no-end diagnostic as
// well. It stands above the table because objects of one source file are initialised in the order
// they are written, and the table is built from it.
const std::string kEnd = ":00000001FF\n";

// found is the whole list expected, in the order of reporting: a diagnostic too many fails the
// case just as a missing one does. A null device means a reading without a part.
struct DamagedCase {
    const char* name;
    std::string text;
    const char* device;
    std::vector<Found> found;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// The order of the list counts too. FileEndsInsideRecord expects the truncated record at column 14
// before the missing end at column 1 of the same line, so the list is not sorted by column. The
// messages are printed on a failure, as Found does not hold them.
TEST_P(DamagedFile, EachFaultAtItsLineColumnAndKind) {
    const DamagedCase& c = GetParam();
    const Loaded loaded = load(c.text, c.device);
    EXPECT_EQ(loaded.found, c.found) << ::testing::PrintToString(loaded.messages);
}

const std::vector<DamagedCase> kDamagedCases{
        DamagedCase{"Clean", ":0400000001000200F9\n" + kEnd, nullptr, {}},
        DamagedCase{"CleanWithCrLf", ":0400000001000200F9\r\n:00000001FF\r\n", nullptr, {}},
        DamagedCase{"CleanWithCrOnly", ":0400000001000200F9\r:00000001FF\r", nullptr, {}},
        DamagedCase{"LinesCountedAcrossLineEnds", "\r\n\n\r:020000000100FC\r\n" + kEnd, nullptr, {{4, 14, "checksum"}}},
        DamagedCase{"Checksum", ":020000000100FD\n:0400000001000200F8\n" + kEnd, nullptr, {{2, 18, "checksum"}}},
        DamagedCase{"LongerThanCount", ":0200000001000200F9\n" + kEnd, nullptr, {{1, 2, "length"}}},
        DamagedCase{"ShorterThanCount", ":060000000100F9\n" + kEnd, nullptr, {{1, 2, "length"}}},
        DamagedCase{"RecordTooLongToHold", ":02000000" + std::string(1000, '0') + "\n" + kEnd, nullptr,
                    {{1, 2, "length"}}},
        DamagedCase{"NotHex", ":0200000001G0FC\n" + kEnd, nullptr, {{1, 12, "syntax"}}},
        DamagedCase{"BlankInsideRecord", ":02000000 0100FC\n" + kEnd, nullptr, {{1, 10, "syntax"}}},
        DamagedCase{"TextRunIsOneDiagnostic", ":020000000100FD\nhello\nworld\n\nagain\n:020002000200FA\n" + kEnd,
                    nullptr, {{2, 1, "text"}}},
        DamagedCase{"BlanksBeforeColon", "  :020000000100FD\n" + kEnd, nullptr, {{1, 1, "text"}}},
        DamagedCase{"CutShortHeader", ":0200\n" + kEnd, nullptr, {{1, 6, "truncated"}}},
        DamagedCase{"HalfAByte", ":020000000100FD0\n" + kEnd, nullptr, {{1, 16, "truncated"}}},
        DamagedCase{"FileEndsInsideRecord", ":020000000100FD\n:10001000AABB", nullptr,
                    {{2, 14, "truncated"}, {2, 1, "no-end"}}},
        DamagedCase{"StartSegmentType03", ":0400000300003800C1\n" + kEnd, nullptr, {{1, 8, "type"}}},
        DamagedCase{"StartLinearType05", ":04000005000000CD2A\n" + kEnd, nullptr, {{1, 8, "type"}}},
        DamagedCase{"UnknownType", ":020000060100F7\n" + kEnd, nullptr, {{1, 8, "type"}}},
        DamagedCase{"OddAddress", ":020001000100FC\n" + kEnd, nullptr, {{1, 4, "half-word"}}},
        DamagedCase{"OddCount", ":03000000010002FA\n" + kEnd, nullptr, {{1, 2, "half-word"}}},
        DamagedCase{"DataAfterEnd", ":020000000100FD\n" + kEnd + ":020002000200FA\nmore\n", nullptr,
                    {{3, 1, "after-end"}}},
        DamagedCase{"NoEnd", ":020000000100FD\n\n", nullptr, {{1, 1, "no-end"}}},
        DamagedCase{"BeyondThePartsProgram", ":020800000100F5\n" + kEnd, "16f84", {{1, 10, "address"}}},
        DamagedCase{"BeyondAnyMemory", ":020000044000BA\n:020000000100FD\n:020010000100ED\n" + kEnd, nullptr,
                    {{2, 10, "address"}, {3, 10, "address"}}},
        DamagedCase{"EepromBeyondThePart", ":0242800001003B\n" + kEnd, "16f84", {{1, 10, "address"}}},
        DamagedCase{"SetTwice", ":0400000001000200F9\n:020002000300F9\n" + kEnd, nullptr, {{2, 10, "overlap"}}},
        DamagedCase{"AboveFourteenBits", ":020000000140BD\n" + kEnd, nullptr, {{1, 10, "range"}}},
        // A byte order mark is skipped and said; the record after it is read.
        DamagedCase{"ByteOrderMark", "\xEF\xBB\xBF:020000000100FD\n" + kEnd, nullptr, {{1, 1, "bom"}}},
        DamagedCase{"ByteOrderMarkCutShort", "\xEF\xBB:020000000100FD\n" + kEnd, nullptr, {{1, 3, "syntax"}}},
        // A record after other text on its line is an error; a colon in plain text is not.
        DamagedCase{"RecordAfterText", "xx:020000000100FD\n" + kEnd, nullptr, {{1, 3, "syntax"}}},
        DamagedCase{"RecordAfterTextAmongText", "a\n; see :020000000100FD  \nb\n" + kEnd, nullptr,
                    {{1, 1, "text"}, {2, 7, "syntax"}, {3, 1, "text"}}},
        DamagedCase{"ColonInText", "built at 10:30\nnote: 0123456789ABCDEFG\n:020000000100FD\n" + kEnd, nullptr,
                    {{1, 1, "text"}}},
        // EEPROM words with a high byte: a range error, like a program word above 3FFFh.
        DamagedCase{"EepromAboveAByte", ":0442000012345678A6\n" + kEnd, "16f84", {{1, 10, "range"}}},
        // A configuration word with bits 14-15 set: its 14 bits are read, with a warning.
        DamagedCase{"ConfigBits14And15", ":02400E00F5F0CB\n" + kEnd, "16f877a", {{1, 10, "unused-bits"}}},
        DamagedCase{"IdAboveFourteenBits", ":02400000FFFFC0\n" + kEnd, nullptr, {{1, 10, "range"}}},
        // A compiler's trailer after the end record is no fault; its part name is checked.
        DamagedCase{"TrailerLines", ":020000000100FD\n" + kEnd + ";PIC16F877\n;CRC=4A6C  CREATED=\"14-Dec-26\"\n\n",
                    "16f877", {}},
        DamagedCase{"TrailerOtherPart", ":020000000100FD\n" + kEnd + ";PIC16F877\n", "16f84", {{3, 2, "other-part"}}},
        DamagedCase{"TrailerLowVoltageVariant", ":020000000100FD\n" + kEnd + ";PIC16LF877A\n", "16f877a", {}},
        DamagedCase{"TrailerWithoutPart", ":020000000100FD\n" + kEnd + ";PIC16F877\n", nullptr, {}},
        DamagedCase{"TextAfterTrailer", ":020000000100FD\n" + kEnd + ";PIC16F84\nmore\n", "16f84", {{4, 1, "after-end"}}},
        DamagedCase{"CommentBeforeTheEnd", ";PIC16F877\n:020000000100FD\n" + kEnd, "16f84", {{1, 1, "text"}}},
        DamagedCase{"NoRecordAtAll", std::string("\x7f" "ELF\x01\x02\0\0junk\n\xff\xfe", 14), nullptr,
                    {{1, 1, "syntax"}}},
        DamagedCase{"Empty", "", nullptr, {{1, 1, "syntax"}}}};

// The name of a case becomes the name of its test, so it has to be unique in the table and made of
// characters that gtest allows.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, ::testing::ValuesIn(kDamagedCases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// The table above shows every kind the reader reports at least once (no-reset
// is check's own, said of the firmware once it is read).
TEST(DamagedFileTable, HasACaseOfEveryKindTheReaderReports) {
    // Count stands after the last kind and the kinds are numbered from 0 without gaps, so the loop
    // meets each one. A kind added to the reader fails here until the table has a case for it.
    for (int i = 0; i < static_cast<int>(DiagnosticKind::Count); ++i) {
        const auto kind = static_cast<DiagnosticKind>(i);
        if (kind == DiagnosticKind::NoReset) continue;
        bool shown = false;
        for (const DamagedCase& c : kDamagedCases) {
            for (const Found& found : c.found) shown = shown || found.kind == kindName(kind);
        }
        EXPECT_TRUE(shown) << kindName(kind);
    }
}

TEST(ReadFirmware, HalvesByteAddressesIntoTheFourMemories) {
    // INHX32: program words at 0 and 1FFFh (byte 3FFEh), ID, configuration
    // word, EEPROM bytes (a word each, its high byte 00h).
    const Loaded loaded = load(":020000040000FA\n:040000008630123400\n:023FFE00FF3F83\n"
                               ":084000000100020003000400AE\n:02400E00323F3F\n:04420000AA00BB0055\n" + kEnd,
                               "16f877a");
    // The values below mean something only if no record was left out, so a diagnostic ends the
    // test here.
    ASSERT_EQ(loaded.found, std::vector<Found>{}) << ::testing::PrintToString(loaded.messages);
    const Firmware& f = loaded.firmware;
    EXPECT_EQ(f.format, HexFormat::Inhx32);
    // The low byte of a word comes first in the file: 86 30 is 3086h.
    EXPECT_EQ(f.program[0].value, 0x3086);
    EXPECT_EQ(f.program[1].value, 0x3412);
    EXPECT_EQ(f.program[0x1FFF].value, 0x3FFF);
    // Words 0, 1 and 1FFFh are set, and the unset ones between them are not counted.
    EXPECT_EQ(f.programSpan().count, 3);
    EXPECT_EQ(f.programSpan().last, 0x1FFF);
    // The index is relative to the start of the memory: byte address 4000h is word 2000h, which is
    // id[0], and the fourth word of that record is id[3].
    EXPECT_EQ(f.id[3].value, 4);
    EXPECT_EQ(f.config.value, 0x3F32);
    EXPECT_EQ(f.eeprom[0].value, 0xAA);
    EXPECT_EQ(f.eeprom[1].value, 0xBB);
    EXPECT_EQ(f.eepromCount(), 2);
}

// Goes beyond the table for the same kinds of fault: what is left in the model afterwards, and the
// exact words of the message.
TEST(ReadFirmware, WhatTheNewDiagnosticsKeepAndSay) {
    // The byte order mark: the INHX8M reset vector on line 1 is read.
    const Loaded bom = load("\xEF\xBB\xBF:02000000862850\n" + kEnd, "16f84");
    EXPECT_EQ(bom.firmware.program[0].value, 0x2886);
    EXPECT_EQ(bom.messages, std::vector<std::string>{"the file starts with a UTF-8 byte order mark (EF BB BF), which is "
                                                     "no part of Intel HEX; it is skipped"});
    const Loaded afterText = load("xx:020000000100FD\n" + kEnd);
    // The text before the colon costs the whole record, although the record itself is well formed.
    EXPECT_FALSE(afterText.firmware.program[0].isSet());
    EXPECT_EQ(afterText.messages, std::vector<std::string>{"a record after other text on the line (the record starts "
                                                           "at column 3); the record is left out"});

    // EEPROM words with high bytes are left out, as a program word above 3FFFh is.
    const Loaded eeprom = load(":0442000012345678A6\n:0242040099001F\n" + kEnd, "16f84");
    // The first record holds 3412h and 7856h, both above FFh, so neither is kept. The second
    // starts at byte 4204h, which is word 2102h and so EEPROM byte 2.
    EXPECT_EQ(eeprom.firmware.eepromCount(), 1);
    EXPECT_EQ(eeprom.firmware.eeprom[2].value, 0x99);
    // Neighbouring words with the same fault share one message, which gives their range and the
    // value of the first.
    EXPECT_EQ(eeprom.messages, std::vector<std::string>{"EEPROM 2 words 2100h-2101h above 00FFh (3412h at 2100h), "
                                                        "wider than an EEPROM byte; left out"});

    // XC8's F0F5h and FFFFh: the 14 bits are kept and decoded.
    for (const auto& [text, wide, kept] : {std::tuple{":02400E00F5F0CB\n", 0xF0F5, 0x30F5},
                                           std::tuple{":02400E00FFFFB2\n", 0xFFFF, 0x3FFF}}) {
        const Loaded config = load(text + kEnd, "16f877a");
        // The model holds the word twice: config has the 14 bits that are decoded, F0F5h & 3FFFh =
        // 30F5h, and wideConfig has the 16 bits as the file gives them.
        EXPECT_EQ(config.firmware.config.value, kept);
        EXPECT_EQ(config.firmware.wideConfig.value, wide);
        EXPECT_EQ(config.firmware.wideConfig.line, 1u);
        ASSERT_EQ(config.messages.size(), 1u);
        EXPECT_NE(config.messages[0].find("has bits 14-15 set, which the chip does not keep"), std::string::npos);
    }

    // XC8 writes the second configuration word (2008h) as FFFFh too.
    const PartHandle twoWords = lookupPart("16f887");
    ASSERT_NE(twoWords, nullptr) << "gputils' part files are needed for the PIC16F887";
    // Does not go through load(), which takes its parts from findPart, while this one comes from
    // lookupPart.
    ByteSource input = ByteSource::fromText(":02400E00F5F0CB\n:02401000FFFFB0\n" + kEnd, "t.hex");
    DiagnosticList list;
    const Firmware both = readFirmware(input, twoWords.get(), list);
    EXPECT_EQ(both.config.value, 0x30F5);
    EXPECT_EQ(both.config2.value, 0x3FFF);
    EXPECT_EQ(both.wideConfig2.value, 0xFFFF);
    // Each of the two words has a wide cell and a warning of its own; the second does not replace
    // the first.
    ASSERT_EQ(list.items.size(), 2u);
    for (const Diagnostic& d : list.items) EXPECT_EQ(d.kind, DiagnosticKind::UnusedBits) << d.message;

    // The trailer's part name is kept as the file spells it.
    const Loaded ccs = load(":020000000100FD\n" + kEnd + ";PIC16F877\n;CRC=4A6C\n", "16f84a");
    // The name is kept even though it disagrees with the part the file is read for; the
    // disagreement is said in a message and does not stop the reading.
    EXPECT_EQ(ccs.firmware.builtFor, "PIC16F877");
    EXPECT_EQ(ccs.firmware.builtForLine, 3u);
    EXPECT_EQ(ccs.messages,
              std::vector<std::string>{"the file says it was built for PIC16F877, not for the PIC16F84A it is read for"});
    // Without a part there is nothing to compare the name with, but it is still kept, in its lower
    // case.
    EXPECT_EQ(load(":020000000100FD\n" + kEnd + ";pic16f628a\n").firmware.builtFor, "pic16f628a");
}

TEST(ReadFirmware, TheLaterValueWinsAndTheMessageNamesBothLines) {
    // The first record sets words 0 and 1. The second starts at byte 2, which is word 1, so the
    // two overlap in that one word.
    const Loaded loaded = load(":0400000001000200F9\n:020002000300F9\n" + kEnd);
    EXPECT_EQ(loaded.firmware.program[1].value, 3);
    // The line of a cell moves with its value, so it names the record that won and not the first
    // to set the word.
    EXPECT_EQ(loaded.firmware.program[1].line, 2u);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_EQ(loaded.messages[0], "word 0001h already set on line 1; the values of this line win");
}

// The whole text is compared, so a change of wording in the reader has to be made here too.
TEST(ReadFirmware, MessagesSayWhatIsWrong) {
    EXPECT_EQ(load(":020000000100FC\n" + kEnd).messages,
              std::vector<std::string>{"checksum: expected FDh, found FCh; the record is left out"});
    EXPECT_EQ(load(":0200000001000200F9\n" + kEnd).messages,
              std::vector<std::string>{"byte count 02h says 2 data bytes, the record holds 4"});
    EXPECT_EQ(load("a\nb\n:020000000100FD\nc\n" + kEnd).messages,
              (std::vector<std::string>{"text between records (lines 1-2); it is not read",
                                        "text between records (line 4); it is not read"}));
    // Byte 0800h is word 0400h, one past the last program word 03FFh of this part.
    EXPECT_EQ(load(":020800000100F5\n" + kEnd, "16f84").messages,
              std::vector<std::string>{"word 0400h (byte address 0800h) outside the memories of PIC16F84 (program "
                                       "0000h-03FFh, ID 2000h-2003h, configuration 2007h, EEPROM 2100h-213Fh); left out"});
}

TEST(ReadFirmware, TheDamagedRecordIsLeftOutAndTheRestRead) {
    // FCh is wrong on the first record, where FDh would be right; the second is sound and sets
    // word 1.
    const Loaded loaded = load(":020000000100FC\n:020002000200FA\n" + kEnd);
    EXPECT_FALSE(loaded.firmware.program[0].isSet());
    EXPECT_EQ(loaded.firmware.program[1].value, 2);
}

TEST(ReadFirmware, JunkWithoutLineEndsIsOneDiagnostic) {
    // 4 << 20 is 4 MiB on a single line, far more than one block of input, so the run of text goes
    // on from block to block and must still give one diagnostic.
    std::string junk(4 << 20, 'x');
    const Loaded loaded = load(junk + "\n" + ":020000000100FD\n" + kEnd);
    EXPECT_EQ(loaded.found, (std::vector<Found>{{1, 1, "text"}}));
    EXPECT_EQ(loaded.firmware.program[0].value, 1);
}

// A file is read in blocks of 64 KB, and a record's hex digits are taken as
// a run from the block: a record that a block's end cuts, at any of its
// bytes (its CR LF too), reads as it does in one piece, with the same lines
// and columns.
TEST(ReadFirmware, ARecordCutByTheEndOfABlockReadsTheSame) {
    // The second record's checksum is wrong (FB would be right).
    const std::string records = ":020000000100FD\r\n:0200020002FFFA\r\n:020004000300F7\r\n" + kEnd;
    // Has to agree with the block size of ByteSource. With another size there the cuts would fall
    // elsewhere, and the test would pass without trying them.
    constexpr std::size_t kBlock = 64 * 1024;
    const std::string path = ::testing::TempDir() + "/tavik_block_cut.hex";
    // before is how many bytes of the records lie ahead of the block's end. A record with its CR
    // LF takes 17 bytes, so 16 cuts between CR and LF, 17 falls between two records, and 36
    // reaches two bytes into the third record.
    for (std::size_t before = 1; before <= 36; ++before) {
        SCOPED_TRACE(before);
        const std::string text = std::string(kBlock - before, '\n') + records;
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before ByteSource opens it. Binary mode keeps CR and LF as written.
        std::ofstream(path, std::ios::binary) << text;
        const Loaded whole = load(text);
        // The reading from memory is checked against known numbers first, so that two readings
        // wrong in the same way cannot pass. The line ends in front put the first record on line
        // kBlock - before + 1 and the faulty one on the next.
        ASSERT_EQ(whole.found, (std::vector<Found>{{kBlock - before + 2, 14, "checksum"}}));
        ByteSource input(path);
        DiagnosticList list;
        const Firmware firmware = readFirmware(input, nullptr, list);
        std::vector<Found> found;
        for (const Diagnostic& d : list.items) found.push_back({d.line, d.column, std::string(kindName(d.kind))});
        EXPECT_EQ(found, whole.found);
        EXPECT_EQ(firmware.program[0].value, 1);
        EXPECT_FALSE(firmware.program[1].isSet());
        // The third record starts at byte 4, which is word 2. It must come through whole even when
        // the cut falls in the damaged record before it.
        EXPECT_EQ(firmware.program[2].value, 3);
        EXPECT_EQ(firmware.program[2].line, kBlock - before + 3);
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tavik
