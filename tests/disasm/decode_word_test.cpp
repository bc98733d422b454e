/*
 * Checks decodeWord, which turns a four-character word and a device profile into a mnemonic,
 * operands and a comment. A table compares whole instructions at the first and last word of the
 * opcode ranges, plus words with odd characters. A sweep over all 65536 four-digit values then
 * compares letter cases and devices with each other, so it finds differences but not a wrong
 * result that they share; the table is what pins the results themselves.
 */
#include "disasm/decode_word.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "disasm/profiles/f628.h"
#include "disasm/profiles/f84.h"
#include "disasm/profiles/f877.h"
#include "support/print_instruction.h"

namespace tavik {
namespace {

// Expected in place of a mnemonic when a value below 4000h matches no instruction, as 0001 and
// 3B00 do. Such a result has no operand and no number, so its remaining fields are empty and -1.
constexpr std::string_view kNone = "該当命令がありませーん";
// Expected from 4000h up, as instruction words have 14 bits and 3FFF is the largest.
constexpr std::string_view kOut = "命令数値が範囲外でーす";

// A word and the complete result due on one device. For 1683 the low seven bits give register 03h,
// the next three give bit 5, and the rest selects BSF. For 08A0 the low seven bits give 20h, and
// bit 7 is set, so the second operand is "f"; 0820 has it clear and gives "W". Jumps keep eleven
// bits, so 2812 is GOTO 012h, and literals keep eight, so 30A5 is MOVLW A5h.
struct DecodeCase {
    // Not always clean digits. Reading stops at the first character that is no hexadecimal digit,
    // and what was read counts as the whole value: 3FFG is 3FFh, a DECF, and not 3FF0h; "08\t0" is
    // 8, a RETURN; ZZZZ has no digits and is 0, a NOP.
    std::string_view word;
    const DeviceProfile* profile;
    // Fields in order: mnemonic, operand, the operand's number or -1, second operand, comment.
    // Mnemonics that come with operands are padded to six characters, and the blanks count in the
    // comparison.
    DecodedInstruction expected;
};

// The edges of every row of the decision table, the word whose outcome
// depends on the device, and words that are no clean hexadecimal number.
const DecodeCase kCases[] = {
    {"0000", &kF84, {"NOP", "", -1, "", ""}},
    {"0020", &kF84, {"NOP", "", -1, "", ""}},
    {"0040", &kF628, {"NOP", "", -1, "", ""}},
    {"0060", &kF877, {"NOP", "", -1, "", ""}},
    {"0001", &kF84, {kNone, "", -1, "", ""}},
    {"0007", &kF84, {kNone, "", -1, "", ""}},
    {"0008", &kF84, {"RETURN", "", -1, "", ""}},
    {"0009", &kF84, {"RETFIE", "", -1, "", ""}},
    {"000A", &kF84, {kNone, "", -1, "", ""}},
    {"0061", &kF84, {kNone, "", -1, "", ""}},
    {"0062", &kF84, {"OPTION", "", -1, "", "-RBPU INTEDG RTS RTE PSA PS2 PS1 PS"}},
    {"0063", &kF84, {"SLEEP ", "", -1, "", ""}},
    {"0064", &kF84, {"CLRWDT", "", -1, "", ""}},
    {"0065", &kF84, {"TRIS  ", "RA", -1, "", " TRISA (RA=05h)"}},
    {"0066", &kF877, {"TRIS  ", "RB", -1, "", " TRISB (RB=06h)"}},
    {"0067", &kF84, {"TRIS  ", "???", -1, "", ""}},
    {"0067", &kF628, {"TRIS  ", "???", -1, "", ""}},
    {"0067", &kF877, {"TRIS  ", "RC", -1, "", " TRISC (RC=07h)"}},
    {"0068", &kF877, {kNone, "", -1, "", ""}},
    {"007F", &kF84, {kNone, "", -1, "", ""}},
    {"0080", &kF84, {"MOVWF ", "f", 0x00, "", ""}},
    {"00FF", &kF84, {"MOVWF ", "f", 0x7F, "", ""}},
    {"0100", &kF84, {"CLRW  ", "", -1, "", ""}},
    {"017F", &kF84, {"CLRW  ", "", -1, "", ""}},
    {"0180", &kF84, {"CLRF  ", "f", 0x00, "", ""}},
    {"01FF", &kF84, {"CLRF  ", "f", 0x7F, "", ""}},
    {"0200", &kF84, {"SUBWF ", "f", 0x00, "W", ""}},
    {"027F", &kF84, {"SUBWF ", "f", 0x7F, "W", ""}},
    {"0280", &kF84, {"SUBWF ", "f", 0x00, "f", ""}},
    {"02FF", &kF84, {"SUBWF ", "f", 0x7F, "f", ""}},
    {"0300", &kF84, {"DECF  ", "f", 0x00, "W", ""}},
    {"03FF", &kF84, {"DECF  ", "f", 0x7F, "f", ""}},
    {"0400", &kF84, {"IORWF ", "f", 0x00, "W", ""}},
    {"04FF", &kF84, {"IORWF ", "f", 0x7F, "f", ""}},
    {"0500", &kF84, {"AndWF ", "f", 0x00, "W", ""}},
    {"05FF", &kF84, {"AndWF ", "f", 0x7F, "f", ""}},
    {"0600", &kF84, {"XORWF ", "f", 0x00, "W", ""}},
    {"06FF", &kF84, {"XORWF ", "f", 0x7F, "f", ""}},
    {"0700", &kF84, {"ADDWF ", "f", 0x00, "W", ""}},
    {"07FF", &kF84, {"ADDWF ", "f", 0x7F, "f", ""}},
    {"0800", &kF84, {"MOVF  ", "f", 0x00, "W", ""}},
    {"0820", &kF84, {"MOVF  ", "f", 0x20, "W", ""}},
    {"08A0", &kF84, {"MOVF  ", "f", 0x20, "f", ""}},
    {"08FF", &kF84, {"MOVF  ", "f", 0x7F, "f", ""}},
    {"0900", &kF84, {"COMF  ", "f", 0x00, "W", ""}},
    {"09FF", &kF84, {"COMF  ", "f", 0x7F, "f", ""}},
    {"0A00", &kF84, {"INCF  ", "f", 0x00, "W", ""}},
    {"0AFF", &kF84, {"INCF  ", "f", 0x7F, "f", ""}},
    {"0B00", &kF84, {"DECFSZ", "f", 0x00, "W", ""}},
    {"0BFF", &kF84, {"DECFSZ", "f", 0x7F, "f", ""}},
    {"0C00", &kF84, {"RRF   ", "f", 0x00, "W", ""}},
    {"0CFF", &kF84, {"RRF   ", "f", 0x7F, "f", ""}},
    {"0D00", &kF84, {"RLF   ", "f", 0x00, "W", ""}},
    {"0DFF", &kF84, {"RLF   ", "f", 0x7F, "f", ""}},
    {"0E00", &kF84, {"SWAPF ", "f", 0x00, "W", ""}},
    {"0EFF", &kF84, {"SWAPF ", "f", 0x7F, "f", ""}},
    {"0F00", &kF84, {"INCFSZ", "f", 0x00, "W", ""}},
    {"0FFF", &kF84, {"INCFSZ", "f", 0x7F, "f", ""}},
    {"1000", &kF84, {"BCF   ", "f", 0x00, "0", ""}},
    {"13FF", &kF84, {"BCF   ", "f", 0x7F, "7", ""}},
    {"1400", &kF84, {"BSF   ", "f", 0x00, "0", ""}},
    {"1683", &kF84, {"BSF   ", "f", 0x03, "5", ""}},
    {"17FF", &kF84, {"BSF   ", "f", 0x7F, "7", ""}},
    {"1800", &kF84, {"BTFSC ", "f", 0x00, "0", ""}},
    {"1BFF", &kF84, {"BTFSC ", "f", 0x7F, "7", ""}},
    {"1C00", &kF84, {"BTFSS ", "f", 0x00, "0", ""}},
    {"1FFF", &kF84, {"BTFSS ", "f", 0x7F, "7", ""}},
    {"2000", &kF84, {"CALL  ", "k", 0x000, "", ""}},
    {"27FF", &kF84, {"CALL  ", "k", 0x7FF, "", ""}},
    {"2800", &kF84, {"GOTO  ", "k", 0x000, "", ""}},
    {"2812", &kF84, {"GOTO  ", "k", 0x012, "", ""}},
    {"2FFF", &kF84, {"GOTO  ", "k", 0x7FF, "", ""}},
    {"3000", &kF84, {"MOVLW ", "k", 0x00, "", ""}},
    {"30A5", &kF84, {"MOVLW ", "k", 0xA5, "", ""}},
    {"33FF", &kF84, {"MOVLW ", "k", 0xFF, "", ""}},
    {"3400", &kF84, {"RETLW ", "k", 0x00, "", ""}},
    {"37FF", &kF84, {"RETLW ", "k", 0xFF, "", ""}},
    {"3800", &kF84, {"IORLW ", "k", 0x00, "", ""}},
    {"38FF", &kF84, {"IORLW ", "k", 0xFF, "", ""}},
    {"3900", &kF84, {"AndLW ", "k", 0x00, "", ""}},
    {"39FF", &kF84, {"AndLW ", "k", 0xFF, "", ""}},
    {"3A00", &kF84, {"XORLW ", "k", 0x00, "", ""}},
    {"3AFF", &kF84, {"XORLW ", "k", 0xFF, "", ""}},
    {"3B00", &kF84, {kNone, "", -1, "", ""}},
    {"3BFF", &kF84, {kNone, "", -1, "", ""}},
    {"3C00", &kF84, {"SUBLW ", "k", 0x00, "", ""}},
    {"3DFF", &kF84, {"SUBLW ", "k", 0xFF, "", ""}},
    {"3E00", &kF84, {"ADDLW ", "k", 0x00, "", ""}},
    {"3FFF", &kF84, {"ADDLW ", "k", 0xFF, "", ""}},
    {"4000", &kF84, {kOut, "", -1, "", ""}},
    {"7FFF", &kF877, {kOut, "", -1, "", ""}},
    {"8000", &kF84, {kOut, "", -1, "", ""}},
    {"FFFF", &kF877, {kOut, "", -1, "", ""}},
    // Letter case, and characters that are no hexadecimal digit: the value
    // is read from the leading digits only.
    {"3fff", &kF84, {"ADDLW ", "k", 0xFF, "", ""}},
    {"0a8c", &kF84, {"INCF  ", "f", 0x0C, "f", ""}},
    {"ffff", &kF84, {kOut, "", -1, "", ""}},
    {"ZZZZ", &kF84, {"NOP", "", -1, "", ""}},
    {"3G00", &kF84, {kNone, "", -1, "", ""}},
    {"3FFG", &kF84, {"DECF  ", "f", 0x7F, "f", ""}},
    {"08\t0", &kF84, {"RETURN", "", -1, "", ""}},
    {"\xB1\xB2\xB3\xB4", &kF84, {"NOP", "", -1, "", ""}},
};

// Uses EXPECT, so one run reports every row that is wrong, each with its word and device.
TEST(DecodeWord, EdgesOfEveryRow) {
    for (const DecodeCase& c : kCases) {
        EXPECT_EQ(decodeWord(c.word, *c.profile), c.expected) << c.word << " on " << c.profile->name;
    }
}

// The F84 result in upper case is the reference for the other three decodings of each value.
TEST(DecodeWord, LetterCaseAndDeviceMatterOnlyWhereTheyShould) {
    // Four digits and the closing NUL, which is enough because the loop ends at FFFFh.
    char upper[5];
    char lower[5];
    // Goes on past 3FFFh so that values out of range are compared too. ASSERT ends the sweep at
    // the first difference, as one wrong range could otherwise report thousands.
    for (int value = 0; value <= 0xFFFF; ++value) {
        std::snprintf(upper, sizeof upper, "%04X", value);
        std::snprintf(lower, sizeof lower, "%04x", value);
        const DecodedInstruction onF84 = decodeWord(upper, kF84);
        ASSERT_EQ(decodeWord(lower, kF84), onF84) << upper;
        ASSERT_EQ(decodeWord(upper, kF628), onF84) << upper;
        // The one word that depends on the device: on the F877 it is TRIS with RC and a comment,
        // as the table above spells out.
        if (value != 0x0067) {
            ASSERT_EQ(decodeWord(upper, kF877), onF84) << upper;
        }
        // A number comes only with the operand kinds "f" and "k".
        ASSERT_EQ(onF84.operandValue >= 0, onF84.operand == "f" || onF84.operand == "k") << upper;
    }
}

}  // namespace
}  // namespace tavik
