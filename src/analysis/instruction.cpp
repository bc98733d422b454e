// Decoding one word by the opcode table.
#include "analysis/instruction.h"

#include <algorithm>

#include "image/word_fields.h"

namespace tavik {

namespace {

// The row of every word, by its top eight bits where one row holds all 256
// words with them (0, 1, 2 and 3 are split finer): one look-up a word.
constexpr std::array<std::uint8_t, 64> kRowOfTop = rowsByTopByte(kOpcodeRows);

const OpcodeRow* rowOf(std::uint16_t word) {
    if (word >= 0x0200) {
        const OpcodeRow* row = &kOpcodeRows[kRowOfTop[word >> 8]];
        while (word > row->last) ++row;  // BCF..BTFSS, CALL, GOTO, MOVLW span several top values
        return row;
    }
    const auto row = std::upper_bound(kOpcodeRows.begin(), kOpcodeRows.end(), word,
                                      [](std::uint16_t w, const OpcodeRow& r) { return w < r.first; }) - 1;
    return &*row;
}

}  // namespace

Instruction instructionOf(const OpcodeRow& row, std::uint16_t word) {
    Instruction in{&row, word, 0, 0, false, 0, 0};
    switch (row.kind) {
    case OperandKind::File:
    case OperandKind::FileDest:
        in.file = static_cast<std::uint8_t>(registerField(word));
        in.toFile = row.kind == OperandKind::File || destinationBit(word);
        break;
    case OperandKind::FileBit:
        in.file = static_cast<std::uint8_t>(registerField(word));
        in.bit = static_cast<std::uint8_t>(bitField(word));
        break;
    case OperandKind::Tris:
        in.file = static_cast<std::uint8_t>(trisField(word));
        break;
    case OperandKind::Literal:
        in.literal = static_cast<std::uint8_t>(literalField(word));
        break;
    case OperandKind::Address:
        in.address = static_cast<std::uint16_t>(addressField(word));
        break;
    case OperandKind::FsrIncrement:
        in.fsr = static_cast<std::uint8_t>(fsrIncrementField(word));
        in.mode = static_cast<std::uint8_t>(incrementModeField(word));
        break;
    case OperandKind::FsrOffset:
    case OperandKind::FsrLiteral:
        in.fsr = static_cast<std::uint8_t>(fsrOffsetField(word));
        in.offset = static_cast<std::int16_t>(signedField(word, 6));
        break;
    case OperandKind::Bank:
        in.offset = static_cast<std::int16_t>(bankField(word));
        break;
    case OperandKind::Page:
        in.offset = static_cast<std::int16_t>(pageField(word));
        break;
    case OperandKind::Relative:
        in.offset = static_cast<std::int16_t>(signedField(word, 9));
        break;
    case OperandKind::None:
    case OperandKind::Invalid:
        break;
    }
    return in;
}

Instruction decodeInstruction(std::uint16_t word) {
    word &= 0x3FFF;
    return instructionOf(*rowOf(word), word);
}

std::uint16_t Instruction::canonicalWord() const {
    switch (row->kind) {
    case OperandKind::Invalid:
    case OperandKind::Tris:
        return word;  // written as the word itself
    case OperandKind::FsrIncrement:
    case OperandKind::FsrOffset:
    case OperandKind::FsrLiteral:
    case OperandKind::Bank:
    case OperandKind::Page:
    case OperandKind::Relative:
        return word;  // every bit is an operand's: one word for each
    case OperandKind::None:
        return row->canonical;
    case OperandKind::File:
        return static_cast<std::uint16_t>(row->canonical | file);
    case OperandKind::FileDest:
        return static_cast<std::uint16_t>(row->canonical | (toFile ? 0x80 : 0) | file);
    case OperandKind::FileBit:
        return static_cast<std::uint16_t>(row->canonical | (bit << 7) | file);
    case OperandKind::Literal:
        return static_cast<std::uint16_t>(row->canonical | literal);
    case OperandKind::Address:
        return static_cast<std::uint16_t>(row->canonical | address);
    }
    return word;
}

bool Instruction::isCanonical() const {
    // Assemblers differ on TRIS; a word that is no instruction has no spelling.
    if (row->kind == OperandKind::Invalid || row->kind == OperandKind::Tris) return false;
    return word == canonicalWord();
}

}  // namespace tavik
