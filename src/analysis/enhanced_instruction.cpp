// Decoding one word of the enhanced mid-range core by its table.
#include "analysis/enhanced_instruction.h"

#include <algorithm>

namespace tavik {

Instruction decodeEnhancedInstruction(std::uint16_t word) {
    word &= 0x3FFF;
    const auto row = std::upper_bound(kEnhancedOpcodeRows.begin(), kEnhancedOpcodeRows.end(), word,
                                      [](std::uint16_t w, const OpcodeRow& r) { return w < r.first; }) - 1;
    return instructionOf(*row, word);
}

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
    case OperandKind::FsrOffset: return std::to_string(in.offset) + "[" + fsr + "]";
    case OperandKind::FsrLiteral: return fsr + ", " + std::to_string(in.offset);
    default: return "";
    }
}

}  // namespace tavik
