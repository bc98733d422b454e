/*
 * Checks the exact text of one listed instruction, both as writeListingLine() puts it in the file
 * and as echoListingLine() shows it in the window. Two helpers catch the output as strings:
 * fileLine() through a ListingSink over a StringSink, windowLine() through a MemorySurface.
 * Expected texts are kept in UTF-8, and inShiftJis() derives the other encoding from them. One
 * table starts from real words and so ties the lines to the decoder; the other tests build
 * instructions by hand to reach the edges.
 */
#include "disasm/listing_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/disassemble.h"
#include "disasm/profiles/disassembler_programs.h"
#include "support/cp932_texts.h"
#include "support/print_instruction.h"

namespace tavik {
namespace {

// Knows just two Japanese texts, so a new one must be added here or it stays UTF-8 in the expected
// line. Each search starts at the front again, which ends only if the replacement does not contain
// the text it replaces.
std::string inShiftJis(std::string line) {
    for (const test::Cp932Text& j : {test::kGeneralRamCp932, test::kNoSuchInstructionCp932}) {
        for (auto at = line.find(j.utf8); at != std::string::npos; at = line.find(j.utf8)) {
            line.replace(at, j.utf8.size(), j.cp932);
        }
    }
    return line;
}

std::string fileLine(const ListingSettings& settings, std::string_view word, int address,
                     const DecodedInstruction& instruction, ListingEncoding encoding) {
    StringSink bytes;
    ListingSink sink(bytes, encoding);
    writeListingLine(settings, word, address, instruction, sink);
    return bytes.text;
}

std::string windowLine(std::string_view word, int address, const DecodedInstruction& instruction) {
    MemorySurface surface;
    echoListingLine(word, address, instruction, surface);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; hence the
    // test for an empty list before front().
    EXPECT_EQ(surface.lines.size(), 1u);
    return surface.lines.empty() ? "" : surface.lines.front();
}

struct Example {
    std::string_view word;
    int address;
    // An operand number takes the place of the name: 12h with "k" is written 012h, while -1 with
    // "RB" leaves the name.
    DecodedInstruction instruction;
    std::string text;       // without CR LF
    // Parts the instruction lacks are left out, not written as empty quotes: the GOTO row has four
    // fields, the BSF row six. The padding of address and mnemonic stays inside the quotes.
    std::string csv;
    std::string assembler;
    // The address is not padded here. A named operand gets one more blank after the padded
    // mnemonic, a number does not.
    std::string window;
};

// Six words as the program "tavik" lists them, in every layout.
const Example kExamples[] = {
    {"0086", 0x0, {"MOVWF ", "RB", -1, "", "PORTB or TRISB"},
     " 0086    0  MOVWF   RB  ; PORTB or TRISB ",
     R"("0086", "  0", "MOVWF ", "RB", "; PORTB or TRISB")",
     "\tMOVWF   RB  ; PORTB or TRISB ",
     "0086 0 MOVWF  RB   ※PORTB or TRISB"},
    {"1683", 0x1, {"BSF   ", "STATUS", -1, "5", "IRP RP1 RP0 -TO -PD Z DC C"},
     " 1683    1  BSF     STATUS ,  5  ; IRP RP1 RP0 -TO -PD Z DC C ",
     R"("1683", "  1", "BSF   ", "STATUS", "5", "; IRP RP1 RP0 -TO -PD Z DC C")",
     "\tBSF     STATUS ,  5  ; IRP RP1 RP0 -TO -PD Z DC C ",
     "1683 1 BSF    STATUS, 5   ※IRP RP1 RP0 -TO -PD Z DC C"},
    {"2812", 0x1A, {"GOTO  ", "k", 0x12, "", ""},
     " 2812   1A  GOTO    012h ",
     R"("2812", " 1A", "GOTO  ", "012h")",
     "\tGOTO    012h ",
     "2812 1A GOTO  012h"},
    {"0820", 0x6, {"MOVF  ", "f", 0x20, "W", "ユーザＲＡＭ領域"},
     " 0820    6  MOVF    020h ,  W  ; ユーザＲＡＭ領域 ",
     R"("0820", "  6", "MOVF  ", "020h", "W", "; ユーザＲＡＭ領域")",
     "\tMOVF    020h ,  W  ; ユーザＲＡＭ領域 ",
     "0820 6 MOVF  020h, W   ※ユーザＲＡＭ領域"},
    {"0001", 0x2, {"該当命令がありませーん", "", -1, "", ""},
     " 0001    2  該当命令がありませーん ",
     R"("0001", "  2", "該当命令がありませーん")",
     "\t該当命令がありませーん ",
     "0001 2 該当命令がありませーん"},
    {"3FFF", 0x3FF, {"ADDLW ", "k", 0xFF, "", ""},
     " 3FFF  3FF  ADDLW   0FFh ",
     R"("3FFF", "3FF", "ADDLW ", "0FFh")",
     "\tADDLW   0FFh ",
     "3FFF 3FF ADDLW 0FFh"},
};

TEST(ListingLine, WorkedExamplesInEveryLayoutAndEncoding) {
    const DisassemblerConfig& tavik = *findConfiguration("tavik");
    for (const Example& e : kExamples) {
        // Decoding the word must give the row's instruction, so the lines below are checked for
        // something the decoder really yields.
        EXPECT_EQ(disassembleWord(e.word, tavik), e.instruction) << e.word;
        const struct {
            const ListingSettings& settings;
            const std::string& line;
        } layouts[] = {{kTextLayout, e.text}, {kCsvLayout, e.csv}, {kAssemblerLayout, e.assembler}};
        for (const auto& layout : layouts) {
            EXPECT_EQ(fileLine(layout.settings, e.word, e.address, e.instruction, ListingEncoding::Utf8),
                      layout.line + "\r\n");
            EXPECT_EQ(fileLine(layout.settings, e.word, e.address, e.instruction, ListingEncoding::ShiftJis),
                      inShiftJis(layout.line) + "\r\n");
        }
        EXPECT_EQ(windowLine(e.word, e.address, e.instruction), e.window);
    }
    // The lengths the worked examples give.
    EXPECT_EQ(kExamples[0].text.size(), 41u);
    // These are byte counts from rows in plain ASCII; a Japanese character would count three. The
    // GOTO line, for one, has 12 up to the mnemonic, 6 for it, 2 blanks, 4 for 012h and a closing
    // blank, 25 in all.
    EXPECT_EQ(kExamples[1].text.size(), 62u);
    EXPECT_EQ(kExamples[2].text.size(), 25u);
    EXPECT_EQ(kExamples[5].text.size(), 25u);
}

// The instructions are given directly and not decoded, so a row may combine parts freely.
TEST(ListingLine, EdgesOfTheColumns) {
    const struct {
        std::string_view word;
        int address;
        DecodedInstruction instruction;
        std::string text;
        std::string window;
    } cases[] = {
        // A short mnemonic makes a narrow column.
        {"0000", 0x10, {"NOP", "", -1, "", ""}, " 0000   10  NOP ", "0000 10 NOP"},
        // A comment that starts with a blank keeps it behind "; ".
        {"0065", 0x0, {"TRIS  ", "RA", -1, "", " TRISA (RA=05h)"},
         " 0065    0  TRIS    RA  ;  TRISA (RA=05h) ", "0065 0 TRIS   RA   ※ TRISA (RA=05h)"},
        // Operand number 0; the writer's own digits are upper case, the word's stay as they came.
        {"3000", 0xABC, {"MOVLW ", "k", 0, "", ""}, " 3000  ABC  MOVLW   00h ", "3000 ABC MOVLW 00h"},
        {"3fff", 0x3FF, {"ADDLW ", "k", 0xFF, "", ""}, " 3fff  3FF  ADDLW   0FFh ", "3fff 3FF ADDLW 0FFh"},
        {"27ff", 0x5, {"CALL  ", "k", 0x7FF, "", ""}, " 27ff    5  CALL    07FFh ", "27ff 5 CALL  07FFh"},
        // On the window a six-letter mnemonic runs into a number.
        {"0BA0", 0x7, {"DECFSZ", "f", 0x20, "f", "ユーザＲＡＭ領域"},
         " 0BA0    7  DECFSZ  020h ,  f  ; ユーザＲＡＭ領域 ", "0BA0 7 DECFSZ020h, f   ※ユーザＲＡＭ領域"},
        // Whatever the instruction holds is written: an empty mnemonic still gets its lead and quote.
        {"ABCD", 0x0, {"", "", -1, "", ""}, " ABCD    0   ", "ABCD 0 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileLine(kTextLayout, c.word, c.address, c.instruction, ListingEncoding::Utf8), c.text + "\r\n");
        EXPECT_EQ(windowLine(c.word, c.address, c.instruction), c.window);
    }
    // The default instruction must hold no operand number: a 0 would be written as 00h, as in the
    // MOVLW row. The line end is a separate literal because a raw string does not turn \r\n into
    // control characters.
    EXPECT_EQ(fileLine(kCsvLayout, "ABCD", 0, {}, ListingEncoding::Utf8), R"("ABCD", "  0", "")" "\r\n");
    EXPECT_EQ(fileLine(kAssemblerLayout, "ABCD", 0, {}, ListingEncoding::Utf8), "\t \r\n");
}

TEST(ListingLine, WordBytesPassThroughUnconverted) {
    // Bytes of 80h and more come only from a damaged input: the file gets
    // them as they are, in either encoding, and the window shows them as the
    // Latin-1 characters of those codes.
    const std::string word = "\xB0\x81\x82\xFF";
    const DecodedInstruction nop{"NOP", "", -1, "", ""};
    for (const ListingEncoding encoding : {ListingEncoding::ShiftJis, ListingEncoding::Utf8}) {
        // In CP932, 81h opens a two-byte character, so a conversion would take 81h and 82h as one.
        EXPECT_EQ(fileLine(kTextLayout, word, 1, nop, encoding), " " + word + "    1  NOP \r\n");
        EXPECT_EQ(fileLine(kCsvLayout, word, 1, nop, encoding), "\"" + word + R"(", "  1", "NOP")" "\r\n");
    }
    // Four bytes become four characters, each two bytes long in UTF-8.
    EXPECT_EQ(windowLine(word, 1, nop), "°\u0081\u0082ÿ 1 NOP");
    // Tabs in the word are neither expanded nor trimmed.
    EXPECT_EQ(windowLine("\tAB\t", 1, nop), "\tAB\t 1 NOP");
}

}  // namespace
}  // namespace tavik
