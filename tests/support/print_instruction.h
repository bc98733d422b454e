#pragma once

#include <ostream>

#include "disasm/decoded_instruction.h"

namespace tavik {

/// Shows a DecodedInstruction in test failures.
inline void PrintTo(const DecodedInstruction& i, std::ostream* os) {
    *os << "{\"" << i.mnemonic << "\", \"" << i.operand << "\", " << i.operandValue << ", \"" << i.second
        << "\", \"" << i.comment << "\"}";
}

}  // namespace tavik
