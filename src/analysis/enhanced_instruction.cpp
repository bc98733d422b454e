// Decoding one word of the enhanced mid-range core by its table.
#include "analysis/enhanced_instruction.h"

#include <algorithm>
#include <array>

namespace tavik {

namespace {

// The rows that hold the words of each top eight bits, the first and the
// last: most tops lie in one row, so a word is found at one look-up.
struct RowSpan {
    std::uint8_t first;
    std::uint8_t last;
};
constexpr std::array<RowSpan, 64> kRowsOfTop = [] {
    std::array<RowSpan, 64> spans{};
    for (std::size_t top = 0; top < spans.size(); ++top) {
        const auto low = static_cast<int>(top << 8);
        const int high = low + 0xFF;
        for (std::size_t i = 0; i < kEnhancedOpcodeRows.size(); ++i) {
            if (kEnhancedOpcodeRows[i].first <= low && low <= kEnhancedOpcodeRows[i].last) spans[top].first = static_cast<std::uint8_t>(i);
            if (kEnhancedOpcodeRows[i].first <= high && high <= kEnhancedOpcodeRows[i].last) spans[top].last = static_cast<std::uint8_t>(i);
        }
    }
    return spans;
}();

}  // namespace

Instruction decodeEnhancedInstruction(std::uint16_t word) {
    word &= 0x3FFF;
    const RowSpan span = kRowsOfTop[word >> 8];
    const auto row = std::upper_bound(kEnhancedOpcodeRows.begin() + span.first, kEnhancedOpcodeRows.begin() + span.last + 1, word,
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
