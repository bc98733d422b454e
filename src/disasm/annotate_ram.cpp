// annotateRam: the comment of a general RAM cell, from the program's label set.
#include "disasm/annotate_ram.h"

#include <cstddef>

#include "disasm/messages.h"

namespace tavik {

void annotateRam(int address, DecodedInstruction& instruction, const RamLayout& ram, const LabelSet& labels) {
    const int entry = address - ram.firstGeneral;
    if (entry >= 0 && static_cast<std::size_t>(entry) < labels.labels.size()) {
        instruction.comment = labels.labels[static_cast<std::size_t>(entry)];
    } else if (isUnimplemented(ram, address)) {
        instruction.comment = kNoRamText;
    } else if (ram.common && ram.common->addresses.contains(address)) {
        instruction.comment = ram.common->text;
    } else {
        instruction.comment = kGeneralRamText;
    }
}

}  // namespace tavik
