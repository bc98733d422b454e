// annotateRam: the comment of a general RAM cell, from the program's label set.
#pragma once

#include "disasm/decoded_instruction.h"
#include "disasm/profiles/device_profile.h"
#include "disasm/profiles/label_set.h"

namespace tavik {

/// Comments an address that is no register of the device, and only the
/// comment: a label of the set where one names the address, else the text for
/// no RAM, for RAM shared by all banks, or for general RAM, in that order.
void annotateRam(int address, DecodedInstruction& instruction, const RamLayout& ram, const LabelSet& labels);

}  // namespace tavik
