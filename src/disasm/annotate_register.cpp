// annotateRegister: a file-register operand named and commented for the device.
#include "disasm/annotate_register.h"

#include "disasm/annotate_ram.h"

namespace tavik {

// Searches the device's register table, where the first entry with the address decides, and leaves
// an address not found there to annotateRam.
void annotateRegister(int address, DecodedInstruction& instruction, const DeviceProfile& profile,
                      const LabelSet& labels) {
    for (const SfrEntry& entry : profile.registers) {
        if (entry.address != address) continue;
        // An entry without a name still sets the comment, but operand and operandValue stay as
        // they were.
        if (!entry.name.empty()) {
            instruction.operand = entry.name;
            instruction.operandValue = -1;
        }
        instruction.comment = entry.comment;
        return;
    }
    annotateRam(address, instruction, profile.ramLayout, labels);
}

}  // namespace tavik
