// decodeWord: one 14-bit word to its mnemonic and operands, by one ordered row table.
#include "disasm/decode_word.h"

#include <array>

#include "disasm/messages.h"
#include "image/word_fields.h"
#include "image/word_text.h"

namespace tavik {

namespace {

enum class OperandKind {
    Fixed,                    // the row's operand and comment, if any
    Word0067,                 // the device profile decides
    Register,                 // f
    RegisterWithDestination,  // f, W or f
    BitOfRegister,            // f, bit
    ProgramAddress,           // k, 11 bits
    Literal,                  // k, 8 bits
};

struct DecoderRow {
    int first;
    int last;
    std::string_view mnemonic;
    OperandKind kind = OperandKind::Fixed;
    std::string_view operand = {};  // a fixed operand's name
    std::string_view comment = {};  // a fixed operand's comment
};

// Tried in this order; the first row that holds the value decides. The single
// words come first because the message row behind them holds them too; from
// that row on, the ranges are disjoint and cover 0000h to 3FFFh. A value that
// no row holds lies above 3FFFh.
constexpr std::array<DecoderRow, 44> kDecoderRows{{
    {0x0000, 0x0000, "NOP", OperandKind::Fixed},
    {0x0020, 0x0020, "NOP", OperandKind::Fixed},
    {0x0040, 0x0040, "NOP", OperandKind::Fixed},
    {0x0060, 0x0060, "NOP", OperandKind::Fixed},
    {0x0008, 0x0008, "RETURN", OperandKind::Fixed},
    {0x0009, 0x0009, "RETFIE", OperandKind::Fixed},
    {0x0063, 0x0063, "SLEEP ", OperandKind::Fixed},
    {0x0064, 0x0064, "CLRWDT", OperandKind::Fixed},
    {0x0062, 0x0062, "OPTION", OperandKind::Fixed, "", "-RBPU INTEDG RTS RTE PSA PS2 PS1 PS"},
    {0x0065, 0x0065, "TRIS  ", OperandKind::Fixed, "RA", " TRISA (RA=05h)"},
    {0x0066, 0x0066, "TRIS  ", OperandKind::Fixed, "RB", " TRISB (RB=06h)"},
    {0x0067, 0x0067, "TRIS  ", OperandKind::Word0067},
    {0x0000, 0x007F, kNoSuchInstructionText, OperandKind::Fixed},
    {0x3B00, 0x3BFF, kNoSuchInstructionText, OperandKind::Fixed},
    {0x0100, 0x017F, "CLRW  ", OperandKind::Fixed},
    {0x0080, 0x00FF, "MOVWF ", OperandKind::Register},
    {0x0180, 0x01FF, "CLRF  ", OperandKind::Register},
    {0x0200, 0x02FF, "SUBWF ", OperandKind::RegisterWithDestination},
    {0x0300, 0x03FF, "DECF  ", OperandKind::RegisterWithDestination},
    {0x0400, 0x04FF, "IORWF ", OperandKind::RegisterWithDestination},
    {0x0500, 0x05FF, "AndWF ", OperandKind::RegisterWithDestination},
    {0x0600, 0x06FF, "XORWF ", OperandKind::RegisterWithDestination},
    {0x0700, 0x07FF, "ADDWF ", OperandKind::RegisterWithDestination},
    {0x0800, 0x08FF, "MOVF  ", OperandKind::RegisterWithDestination},
    {0x0900, 0x09FF, "COMF  ", OperandKind::RegisterWithDestination},
    {0x0A00, 0x0AFF, "INCF  ", OperandKind::RegisterWithDestination},
    {0x0B00, 0x0BFF, "DECFSZ", OperandKind::RegisterWithDestination},
    {0x0C00, 0x0CFF, "RRF   ", OperandKind::RegisterWithDestination},
    {0x0D00, 0x0DFF, "RLF   ", OperandKind::RegisterWithDestination},
    {0x0E00, 0x0EFF, "SWAPF ", OperandKind::RegisterWithDestination},
    {0x0F00, 0x0FFF, "INCFSZ", OperandKind::RegisterWithDestination},
    {0x2000, 0x27FF, "CALL  ", OperandKind::ProgramAddress},
    {0x2800, 0x2FFF, "GOTO  ", OperandKind::ProgramAddress},
    {0x3000, 0x33FF, "MOVLW ", OperandKind::Literal},
    {0x3400, 0x37FF, "RETLW ", OperandKind::Literal},
    {0x3800, 0x38FF, "IORLW ", OperandKind::Literal},
    {0x3900, 0x39FF, "AndLW ", OperandKind::Literal},
    {0x3A00, 0x3AFF, "XORLW ", OperandKind::Literal},
    {0x3C00, 0x3DFF, "SUBLW ", OperandKind::Literal},
    {0x3E00, 0x3FFF, "ADDLW ", OperandKind::Literal},
    {0x1000, 0x13FF, "BCF   ", OperandKind::BitOfRegister},
    {0x1400, 0x17FF, "BSF   ", OperandKind::BitOfRegister},
    {0x1800, 0x1BFF, "BTFSC ", OperandKind::BitOfRegister},
    {0x1C00, 0x1FFF, "BTFSS ", OperandKind::BitOfRegister},
}};

// The single words, and the message row that holds them all.
constexpr std::size_t kFirstDisjointRow = 12;

constexpr bool singleWordsComeFirst() {
    const DecoderRow& messageRow = kDecoderRows[kFirstDisjointRow];
    for (std::size_t i = 0; i < kFirstDisjointRow; ++i) {
        const DecoderRow& row = kDecoderRows[i];
        if (row.first != row.last || row.first < messageRow.first || row.last > messageRow.last) return false;
    }
    return true;
}

constexpr bool disjointRowsCoverTheInstructionSpace() {
    int covered = 0;
    for (std::size_t i = kFirstDisjointRow; i < kDecoderRows.size(); ++i) {
        const DecoderRow& a = kDecoderRows[i];
        if (a.first > a.last || a.first < 0 || a.last > 0x3FFF) return false;
        for (std::size_t j = i + 1; j < kDecoderRows.size(); ++j) {
            const DecoderRow& b = kDecoderRows[j];
            if (a.first <= b.last && b.first <= a.last) return false;
        }
        covered += a.last - a.first + 1;
    }
    return covered == 0x4000;
}

static_assert(singleWordsComeFirst());
static_assert(disjointRowsCoverTheInstructionSpace());

// The word's leading hexadecimal digits as a number; 0 without any.
constexpr int wordValue(std::string_view wordText) {
    int value = 0;
    for (const char c : wordText) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

constexpr std::string_view destination(int value) { return destinationBit(value) ? "f" : "W"; }

constexpr std::string_view kBitDigits = "01234567";

// An operand with a number: "f" (register) or "k" (literal, program address).
void setNumber(DecodedInstruction& instruction, std::string_view kind, int number) {
    instruction.operand = kind;
    instruction.operandValue = number;
}

// An operand with a fixed name, and the comment that goes with it.
void setName(DecodedInstruction& instruction, std::string_view name, std::string_view comment) {
    instruction.operand = name;
    instruction.comment = comment;
}

}  // namespace

DecodedInstruction decodeWord(std::string_view wordText, const DeviceProfile& profile) {
    const int value = wordValue(wordText);
    DecodedInstruction instruction;
    for (const DecoderRow& row : kDecoderRows) {
        if (value < row.first || value > row.last) continue;
        instruction.mnemonic = row.mnemonic;
        switch (row.kind) {
            case OperandKind::Fixed:
                setName(instruction, row.operand, row.comment);
                break;
            case OperandKind::Word0067:
                setName(instruction, profile.word0067.operand, profile.word0067.comment);
                break;
            case OperandKind::Register:
                setNumber(instruction, "f", registerField(value));
                break;
            case OperandKind::RegisterWithDestination:
                setNumber(instruction, "f", registerField(value));
                instruction.second = destination(value);
                break;
            case OperandKind::BitOfRegister:
                setNumber(instruction, "f", registerField(value));
                instruction.second = kBitDigits.substr(static_cast<std::size_t>(bitField(value)), 1);
                break;
            case OperandKind::ProgramAddress:
                setNumber(instruction, "k", addressField(value));
                break;
            case OperandKind::Literal:
                setNumber(instruction, "k", literalField(value));
                break;
        }
        return instruction;
    }
    instruction.mnemonic = kValueOutOfRangeText;
    return instruction;
}

}  // namespace tavik
