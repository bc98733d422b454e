// The CP932 table built with the programs, against iconv.
#include "disasm/cp932_table.h"

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/cp932_encoder.h"
#include "common/run_error.h"
#include "disasm/disassemble.h"
#include "disasm/listing_line.h"
#include "disasm/listing_texts.h"
#include "support/cp932_texts.h"

namespace tavik {
namespace {

TEST(Cp932Table, HoldsEveryListingTextAsIconvEncodesIt) {
    std::set<std::string, std::less<>> texts;
    forEachListingText([&](std::string_view text) {
        if (!isAscii(text)) texts.emplace(text);
    });
    ASSERT_EQ(cp932Table().size(), texts.size()) << "the table holds texts that are not the listing's";
    Cp932Encoder iconv;
    for (const std::string& text : texts) {
        std::string expected;
        iconv.append(text, expected);
        std::string built = "kept:";
        appendCp932(text, built);
        EXPECT_EQ(built, "kept:" + expected) << text;
    }
    // Two texts written out by hand, so that a fault of iconv itself shows.
    for (const test::Cp932Text& known : {test::kGeneralRamCp932, test::kNoSuchInstructionCp932}) {
        std::string built;
        appendCp932(known.utf8, built);
        EXPECT_EQ(built, known.cp932) << known.utf8;
    }
}

TEST(Cp932Table, PassesAsciiAndRefusesTextsItWasNotBuiltWith) {
    std::string out = "kept:";
    appendCp932("MOVWF   RB  ; PORTB or TRISB", out);
    EXPECT_EQ(out, "kept:MOVWF   RB  ; PORTB or TRISB");
    for (const std::string text : {"未知の文", "ユーザＲＡＭ領域 ", "\xFF\xFE"}) {
        std::string kept = "kept";
        EXPECT_THROW(appendCp932(text, kept), RunError) << text;
        EXPECT_EQ(kept, "kept");
    }
}

// Every word of every program, as each writes it in Shift_JIS, is iconv's
// conversion of the same line in UTF-8: no text reaches the listing that the
// table does not hold.
TEST(Cp932Table, EveryLineOfEveryProgramIsIconvsConversion) {
    Cp932Encoder iconv;
    for (const DisassemblerConfig* program : kDisassemblerConfigs) {
        const DisassemblerConfig& config = *program;
        for (int value = 0; value <= 0x4000; ++value) {
            char word[8];
            std::snprintf(word, sizeof word, "%04X", value);
            const DecodedInstruction instruction = disassembleWord(word, config);
            StringSink shiftJis;
            StringSink utf8;
            ListingSink shiftJisSink(shiftJis, ListingEncoding::ShiftJis);
            ListingSink utf8Sink(utf8, ListingEncoding::Utf8);
            ASSERT_NO_THROW(writeListingLine(kCsvLayout, word, value, instruction, shiftJisSink))
                << config.programName << " " << word;
            writeListingLine(kCsvLayout, word, value, instruction, utf8Sink);
            std::string expected;
            iconv.append(utf8.text, expected);
            ASSERT_EQ(shiftJis.text, expected) << config.programName << " " << word;
        }
    }
}

}  // namespace
}  // namespace tavik
