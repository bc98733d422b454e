// Decoding one word of the enhanced mid-range core by its table.
#include "analysis/enhanced_instruction.h"

#include <algorithm>

namespace tavik {

namespace {

// A 6-bit or 9-bit two's complement field as a number.
constexpr std::int16_t signedField(unsigned value, int bits) {
    const int v = static_cast<int>(value & ((1u << bits) - 1));
    return static_cast<std::int16_t>(v >= (1 << (bits - 1)) ? v - (1 << bits) : v);
}

}  // namespace

Instruction decodeEnhancedInstruction(std::uint16_t word) {
    word &= 0x3FFF;
    const auto row = std::upper_bound(kEnhancedOpcodeRows.begin(), kEnhancedOpcodeRows.end(), word,
                                      [](std::uint16_t w, const OpcodeRow& r) { return w < r.first; }) - 1;
    Instruction in{&*row, word, 0, 0, false, 0, 0};
    switch (row->kind) {
    case OperandKind::File:
    case OperandKind::FileDest:
        in.file = static_cast<std::uint8_t>(word & 0x7F);
        in.toFile = row->kind == OperandKind::File || (word & 0x80) != 0;
        break;
    case OperandKind::FileBit:
        in.file = static_cast<std::uint8_t>(word & 0x7F);
        in.bit = static_cast<std::uint8_t>((word >> 7) & 7);
        break;
    case OperandKind::Tris:
        in.file = static_cast<std::uint8_t>(word & 0x07);
        break;
    case OperandKind::Literal:
        in.literal = static_cast<std::uint8_t>(word & 0xFF);
        break;
    case OperandKind::Address:
        in.address = static_cast<std::uint16_t>(word & 0x7FF);
        break;
    case OperandKind::FsrIncrement:
        in.fsr = static_cast<std::uint8_t>((word >> 2) & 1);
        in.mode = static_cast<std::uint8_t>(word & 3);
        break;
    case OperandKind::FsrOffset:
    case OperandKind::FsrLiteral:
        in.fsr = static_cast<std::uint8_t>((word >> 6) & 1);
        in.offset = signedField(word, 6);
        break;
    case OperandKind::Bank:
        in.offset = static_cast<std::int16_t>(word & 0x1F);
        break;
    case OperandKind::Page:
        in.offset = static_cast<std::int16_t>(word & 0x7F);
        break;
    case OperandKind::Relative:
        in.offset = signedField(word, 9);
        break;
    case OperandKind::None:
    case OperandKind::Invalid:
        break;
    }
    return in;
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
