// annotateRegister: a file-register operand named and commented for the device.
#pragma once

#include "disasm/decoded_instruction.h"
#include "disasm/profiles/device_profile.h"
#include "disasm/profiles/label_set.h"

namespace tavik {

/// Names a file-register operand: a register row of the profile may replace
/// the number by the register's name (operandValue becomes -1) and sets the
/// comment; an address without a row goes on to annotateRam. For results
/// whose `operand` is "f" only; `address` is their operandValue, 0 to 127.
void annotateRegister(int address, DecodedInstruction& instruction, const DeviceProfile& profile,
                      const LabelSet& labels);

}  // namespace tavik
