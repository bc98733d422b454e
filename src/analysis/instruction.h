// Instruction: the mid-range instruction set as one ordered table of word ranges, and decoding one word.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tavik {

/// What an instruction does, as far as the analysis cares.
enum class Op : std::uint8_t {
    Nop, Return, Retfie, Option, Sleep, Clrwdt, Tris, Movwf, Clrw, Clrf,
    Subwf, Decf, Iorwf, Andwf, Xorwf, Addwf, Movf, Comf, Incf, Decfsz, Rrf, Rlf, Swapf, Incfsz,
    Bcf, Bsf, Btfsc, Btfss, Call, Goto,
    Movlw, Retlw, Iorlw, Andlw, Xorlw, Sublw, Addlw,
    // the enhanced core's own (enhanced_instruction.h)
    Reset, Callw, Brw, Moviw, Movwi, Movlb, Movlp, Addfsr, Bra, Lslf, Lsrf, Asrf, Subwfb, Addwfc,
    Invalid,  // a word that is no instruction
};

/// The operands an instruction takes.
enum class OperandKind : std::uint8_t {
    None,      // NOP, RETURN, CLRW ...
    File,      // MOVWF f, CLRF f
    FileDest,  // ADDWF f, d
    FileBit,   // BSF f, b
    Literal,   // MOVLW k
    Address,   // CALL k, GOTO k (11 bits)
    Tris,      // TRIS 5..7
    // the enhanced core's own
    FsrIncrement,  // MOVIW/MOVWI ++FSRn, --FSRn, FSRn++, FSRn--
    FsrOffset,     // MOVIW/MOVWI k[FSRn] (k signed, 6 bits)
    FsrLiteral,    // ADDFSR FSRn, k (k signed, 6 bits)
    Bank,          // MOVLB k (5 bits)
    Page,          // MOVLP k (7 bits)
    Relative,      // BRA k (signed, 9 bits, from the next word)
    Invalid,
};

/// Words first..last (both included) are one instruction. `canonical` is the
/// lowest word an assembler writes for it: the word an assembler gives back for
/// the decoded instruction is canonical | fields.
struct OpcodeRow {
    std::uint16_t first;
    std::uint16_t last;
    std::string_view mnemonic;  // upper case; "" for a word that is no instruction
    OperandKind kind;
    Op op;
    std::uint16_t canonical;
};

inline constexpr std::array<OpcodeRow, 51> kOpcodeRows{{
    {0x0000, 0x0000, "NOP", OperandKind::None, Op::Nop, 0x0000},
    {0x0001, 0x0007, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0008, 0x0008, "RETURN", OperandKind::None, Op::Return, 0x0008},
    {0x0009, 0x0009, "RETFIE", OperandKind::None, Op::Retfie, 0x0009},
    {0x000A, 0x001F, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0020, 0x0020, "NOP", OperandKind::None, Op::Nop, 0x0000},
    {0x0021, 0x003F, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0040, 0x0040, "NOP", OperandKind::None, Op::Nop, 0x0000},
    {0x0041, 0x005F, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0060, 0x0060, "NOP", OperandKind::None, Op::Nop, 0x0000},
    {0x0061, 0x0061, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0062, 0x0062, "OPTION", OperandKind::None, Op::Option, 0x0062},
    {0x0063, 0x0063, "SLEEP", OperandKind::None, Op::Sleep, 0x0063},
    {0x0064, 0x0064, "CLRWDT", OperandKind::None, Op::Clrwdt, 0x0064},
    {0x0065, 0x0067, "TRIS", OperandKind::Tris, Op::Tris, 0x0060},
    {0x0068, 0x007F, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0080, 0x00FF, "MOVWF", OperandKind::File, Op::Movwf, 0x0080},
    {0x0100, 0x017F, "CLRW", OperandKind::None, Op::Clrw, 0x0103},
    {0x0180, 0x01FF, "CLRF", OperandKind::File, Op::Clrf, 0x0180},
    {0x0200, 0x02FF, "SUBWF", OperandKind::FileDest, Op::Subwf, 0x0200},
    {0x0300, 0x03FF, "DECF", OperandKind::FileDest, Op::Decf, 0x0300},
    {0x0400, 0x04FF, "IORWF", OperandKind::FileDest, Op::Iorwf, 0x0400},
    {0x0500, 0x05FF, "ANDWF", OperandKind::FileDest, Op::Andwf, 0x0500},
    {0x0600, 0x06FF, "XORWF", OperandKind::FileDest, Op::Xorwf, 0x0600},
    {0x0700, 0x07FF, "ADDWF", OperandKind::FileDest, Op::Addwf, 0x0700},
    {0x0800, 0x08FF, "MOVF", OperandKind::FileDest, Op::Movf, 0x0800},
    {0x0900, 0x09FF, "COMF", OperandKind::FileDest, Op::Comf, 0x0900},
    {0x0A00, 0x0AFF, "INCF", OperandKind::FileDest, Op::Incf, 0x0A00},
    {0x0B00, 0x0BFF, "DECFSZ", OperandKind::FileDest, Op::Decfsz, 0x0B00},
    {0x0C00, 0x0CFF, "RRF", OperandKind::FileDest, Op::Rrf, 0x0C00},
    {0x0D00, 0x0DFF, "RLF", OperandKind::FileDest, Op::Rlf, 0x0D00},
    {0x0E00, 0x0EFF, "SWAPF", OperandKind::FileDest, Op::Swapf, 0x0E00},
    {0x0F00, 0x0FFF, "INCFSZ", OperandKind::FileDest, Op::Incfsz, 0x0F00},
    {0x1000, 0x13FF, "BCF", OperandKind::FileBit, Op::Bcf, 0x1000},
    {0x1400, 0x17FF, "BSF", OperandKind::FileBit, Op::Bsf, 0x1400},
    {0x1800, 0x1BFF, "BTFSC", OperandKind::FileBit, Op::Btfsc, 0x1800},
    {0x1C00, 0x1FFF, "BTFSS", OperandKind::FileBit, Op::Btfss, 0x1C00},
    {0x2000, 0x27FF, "CALL", OperandKind::Address, Op::Call, 0x2000},
    {0x2800, 0x2FFF, "GOTO", OperandKind::Address, Op::Goto, 0x2800},
    {0x3000, 0x30FF, "MOVLW", OperandKind::Literal, Op::Movlw, 0x3000},
    {0x3100, 0x33FF, "MOVLW", OperandKind::Literal, Op::Movlw, 0x3000},
    {0x3400, 0x34FF, "RETLW", OperandKind::Literal, Op::Retlw, 0x3400},
    {0x3500, 0x37FF, "RETLW", OperandKind::Literal, Op::Retlw, 0x3400},
    {0x3800, 0x38FF, "IORLW", OperandKind::Literal, Op::Iorlw, 0x3800},
    {0x3900, 0x39FF, "ANDLW", OperandKind::Literal, Op::Andlw, 0x3900},
    {0x3A00, 0x3AFF, "XORLW", OperandKind::Literal, Op::Xorlw, 0x3A00},
    {0x3B00, 0x3BFF, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x3C00, 0x3CFF, "SUBLW", OperandKind::Literal, Op::Sublw, 0x3C00},
    {0x3D00, 0x3DFF, "SUBLW", OperandKind::Literal, Op::Sublw, 0x3C00},
    {0x3E00, 0x3EFF, "ADDLW", OperandKind::Literal, Op::Addlw, 0x3E00},
    {0x3F00, 0x3FFF, "ADDLW", OperandKind::Literal, Op::Addlw, 0x3E00},
}};

constexpr bool opcodeRowsCoverEveryWord() {
    int next = 0;
    for (const OpcodeRow& row : kOpcodeRows) {
        if (row.first != next || row.last < row.first) return false;
        next = row.last + 1;
    }
    return next == 0x4000;
}
static_assert(opcodeRowsCoverEveryWord(), "the opcode rows cover 0000h to 3FFFh in order, without a gap");

/// For each 256 words, the row of an ordered table without a gap that holds
/// the first of them: a word's own row is that one or a few after it.
template <std::size_t N>
constexpr std::array<std::uint8_t, 64> rowsByTopByte(const std::array<OpcodeRow, N>& rows) {
    std::array<std::uint8_t, 64> byTop{};
    for (std::size_t top = 0; top < 64; ++top) {
        const auto word = static_cast<int>(top << 8);
        for (std::size_t i = 0; i < N; ++i) {
            if (rows[i].first <= word && word <= rows[i].last) byTop[top] = static_cast<std::uint8_t>(i);
        }
    }
    return byTop;
}

/// Whether words of this kind name a register file (MOVWF, the byte- and bit-oriented operations).
constexpr bool hasFileOperand(OperandKind kind) {
    return kind == OperandKind::File || kind == OperandKind::FileDest || kind == OperandKind::FileBit;
}

/// One word, decoded.
struct Instruction {
    const OpcodeRow* row;
    std::uint16_t word;
    std::uint8_t file;     // 7-bit register operand (File, FileDest, FileBit, Tris)
    std::uint8_t bit;      // FileBit
    bool toFile;           // FileDest: d = 1
    std::uint8_t literal;  // Literal
    std::uint16_t address; // Address: the 11 bits of the word
    // The enhanced core's operands.
    std::uint8_t fsr = 0;     // FsrIncrement, FsrOffset, FsrLiteral: 0 for FSR0, 1 for FSR1
    std::uint8_t mode = 0;    // FsrIncrement: 0 ++FSRn, 1 --FSRn, 2 FSRn++, 3 FSRn--
    std::int16_t offset = 0;  // FsrOffset, FsrLiteral (-32..31), Relative (-256..255); Bank, Page: k

    Op op() const { return row->op; }
    OperandKind kind() const { return row->kind; }
    bool hasFile() const { return hasFileOperand(row->kind); }
    /// The word an assembler writes for the decoded instruction (the word
    /// itself for TRIS and for a word that is no instruction).
    std::uint16_t canonicalWord() const;
    /// True when an assembler writing this instruction gives back this very word.
    bool isCanonical() const;
};

/// Decodes a 14-bit word (bits above 13 are ignored).
Instruction decodeInstruction(std::uint16_t word);

/// The word `word` read by its table row `row`: the operand fields the row's
/// kind has, of either core.
Instruction instructionOf(const OpcodeRow& row, std::uint16_t word);

}  // namespace tavik
