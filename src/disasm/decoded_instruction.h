// DecodedInstruction: one word as the decoder and the annotation make it out.
#pragma once

#include <string_view>

namespace tavik {

/// One word as the decoder and the annotation make it out. Every text is a
/// constant of the program (a mnemonic, a register name, a comment), so the
/// fields are views that never dangle.
struct DecodedInstruction {
    /// The mnemonic as it is printed, padding included ("MOVWF "), or a
    /// message for a word that is no instruction.
    std::string_view mnemonic{};
    /// "f" for a file-register operand still to be annotated, "k" for a
    /// literal or program address, or a name ("RB", "STATUS", "???").
    std::string_view operand{};
    /// The operand's number; -1 when there is none and `operand` is printed.
    int operandValue = -1;
    /// "W" or "f" (destination), or the bit number as one digit.
    std::string_view second{};
    std::string_view comment{};

    friend bool operator==(const DecodedInstruction&, const DecodedInstruction&) = default;
};

}  // namespace tavik
