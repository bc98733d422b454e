// Decoding one word of the enhanced mid-range core by its table.
#include "analysis/enhanced_instruction.h"

#include <array>

namespace tavik {

namespace {

// Indexed by a word's top six bits, to spare the lookup a walk from the first row.
constexpr std::array<std::uint8_t, 64> kEnhancedRowOfTop = rowsByTopByte(kEnhancedOpcodeRows);

}  // namespace

const OpcodeRow& enhancedRowOf(std::uint16_t word) {
    word &= 0x3FFF;
    // The mask above keeps this index below 64, and the walk from here ends because the last row
    // closes at 3FFFh: 3F90h is past MOVIW's last word, 3F7Fh, so it lands on MOVWI.
    const OpcodeRow* row = &kEnhancedOpcodeRows[kEnhancedRowOfTop[word >> 8]];
    while (word > row->last) ++row;
    return *row;
}

// The row lookup masks only its own copy, so the word is cut to 14 bits again for its operands.
Instruction decodeEnhancedInstruction(std::uint16_t word) { return instructionOf(enhancedRowOf(word), word & 0x3FFF); }

Instruction decodeInstruction(std::uint16_t word, CoreKind core) {
    return core == CoreKind::Enhanced ? decodeEnhancedInstruction(word) : decodeInstruction(word);
}

std::string enhancedFsrOperand(const Instruction& in) {
    const std::string fsr = in.fsr == 0 ? "FSR0" : "FSR1";
    switch (in.kind()) {
    case OperandKind::FsrIncrement:
        switch (in.mode) {
        case 0: return "++" + fsr;
        case 1: return "--" + fsr;
        case 2: return fsr + "++";
        default: return fsr + "--";
        }
    // The offset is signed and brings its own minus: -1 with FSR1 gives "-1[FSR1]".
    case OperandKind::FsrOffset: return std::to_string(in.offset) + "[" + fsr + "]";
    case OperandKind::FsrLiteral: return fsr + ", " + std::to_string(in.offset);
    default: return "";
    }
}

}  // namespace tavik
