// The enhanced mid-range core's instruction set (PIC12F1xxx, PIC16F1xxx,
// PIC16F18xxx) as one ordered table of word ranges, and decoding one word by
// the part's core.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "analysis/instruction.h"
#include "parts/part.h"

namespace tavik {

/// The enhanced core's rows, in the form of the classic table: every word
/// from 0000h to 3FFFh in one row, in order.
inline constexpr std::array<OpcodeRow, 61> kEnhancedOpcodeRows{{
    {0x0000, 0x0000, "NOP", OperandKind::None, Op::Nop, 0x0000},
    {0x0001, 0x0001, "RESET", OperandKind::None, Op::Reset, 0x0001},
    {0x0002, 0x0007, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0008, 0x0008, "RETURN", OperandKind::None, Op::Return, 0x0008},
    {0x0009, 0x0009, "RETFIE", OperandKind::None, Op::Retfie, 0x0009},
    {0x000A, 0x000A, "CALLW", OperandKind::None, Op::Callw, 0x000A},
    {0x000B, 0x000B, "BRW", OperandKind::None, Op::Brw, 0x000B},
    {0x000C, 0x000F, "", OperandKind::Invalid, Op::Invalid, 0},
    {0x0010, 0x0017, "MOVIW", OperandKind::FsrIncrement, Op::Moviw, 0x0010},
    {0x0018, 0x001F, "MOVWI", OperandKind::FsrIncrement, Op::Movwi, 0x0018},
    {0x0020, 0x003F, "MOVLB", OperandKind::Bank, Op::Movlb, 0x0020},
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
    {0x0100, 0x0103, "CLRW", OperandKind::None, Op::Clrw, 0x0103},  // 00 0001 0000 00xx
    {0x0104, 0x017F, "", OperandKind::Invalid, Op::Invalid, 0},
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
    {0x3100, 0x317F, "ADDFSR", OperandKind::FsrLiteral, Op::Addfsr, 0x3100},
    {0x3180, 0x31FF, "MOVLP", OperandKind::Page, Op::Movlp, 0x3180},
    {0x3200, 0x33FF, "BRA", OperandKind::Relative, Op::Bra, 0x3200},
    {0x3400, 0x34FF, "RETLW", OperandKind::Literal, Op::Retlw, 0x3400},
    {0x3500, 0x35FF, "LSLF", OperandKind::FileDest, Op::Lslf, 0x3500},
    {0x3600, 0x36FF, "LSRF", OperandKind::FileDest, Op::Lsrf, 0x3600},
    {0x3700, 0x37FF, "ASRF", OperandKind::FileDest, Op::Asrf, 0x3700},
    {0x3800, 0x38FF, "IORLW", OperandKind::Literal, Op::Iorlw, 0x3800},
    {0x3900, 0x39FF, "ANDLW", OperandKind::Literal, Op::Andlw, 0x3900},
    {0x3A00, 0x3AFF, "XORLW", OperandKind::Literal, Op::Xorlw, 0x3A00},
    {0x3B00, 0x3BFF, "SUBWFB", OperandKind::FileDest, Op::Subwfb, 0x3B00},
    {0x3C00, 0x3CFF, "SUBLW", OperandKind::Literal, Op::Sublw, 0x3C00},
    {0x3D00, 0x3DFF, "ADDWFC", OperandKind::FileDest, Op::Addwfc, 0x3D00},
    {0x3E00, 0x3EFF, "ADDLW", OperandKind::Literal, Op::Addlw, 0x3E00},
    {0x3F00, 0x3F7F, "MOVIW", OperandKind::FsrOffset, Op::Moviw, 0x3F00},
    {0x3F80, 0x3FFF, "MOVWI", OperandKind::FsrOffset, Op::Movwi, 0x3F80},
}};

constexpr bool enhancedRowsCoverEveryWord() {
    int next = 0;
    for (const OpcodeRow& row : kEnhancedOpcodeRows) {
        if (row.first != next || row.last < row.first) return false;
        next = row.last + 1;
    }
    return next == 0x4000;
}
static_assert(enhancedRowsCoverEveryWord(), "the enhanced rows cover 0000h to 3FFFh in order, without a gap");

/// The erased word: 3FFFh, which the enhanced core reads as MOVWI -1[FSR1].
inline constexpr std::uint16_t kErasedWord = 0x3FFF;

/// How the listing reads an erased word: as no instruction, written back as DW.
inline constexpr OpcodeRow kErasedRow{kErasedWord, kErasedWord, "", OperandKind::Invalid, Op::Invalid, 0};

/// The row of the enhanced core's table a 14-bit word decodes by.
const OpcodeRow& enhancedRowOf(std::uint16_t word);

/// Decodes a 14-bit word on the enhanced core (bits above 13 are ignored).
Instruction decodeEnhancedInstruction(std::uint16_t word);

/// Decodes a word by the core: the classic table or the enhanced one.
Instruction decodeInstruction(std::uint16_t word, CoreKind core);

/// The full program address a BRA at `address` reaches (relative to the next
/// word, within the part's program counter of 15 bits).
constexpr int braTarget(int address, const Instruction& in) { return (address + 1 + in.offset) & 0x7FFF; }

/// The operand text in gpasm's enhanced syntax for FSR forms: "++FSR0",
/// "FSR1--", "3[FSR1]", "-1[FSR0]"; for ADDFSR "FSR0, 5"; "" otherwise.
std::string enhancedFsrOperand(const Instruction& in);

}  // namespace tavik
