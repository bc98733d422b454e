// decodeWord: one 14-bit word to its mnemonic and operands, by one ordered row table.
#pragma once

#include <string_view>

#include "disasm/decoded_instruction.h"
#include "disasm/profiles/device_profile.h"

namespace tavik {

/// Decodes one word of the mid-range (14-bit) instruction set, plus OPTION
/// and TRIS. The value is read from the word's leading hexadecimal digits,
/// either case; reading stops at the first other character (a tab included),
/// and a word without a leading digit has the value 0. Values that no
/// instruction uses, and values above 3FFFh, get a message in `mnemonic`.
///
/// A file-register operand comes back as `operand` "f" with the register
/// address in `operandValue`, for annotateRegister to name. The profile
/// decides only what the word 0067h gives. Never fails.
DecodedInstruction decodeWord(std::string_view wordText, const DeviceProfile& profile);

}  // namespace tavik
