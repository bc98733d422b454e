// Looking up a disassembler program by its name.
#include "disasm/profiles/disassembler_programs.h"

namespace tavik {

const DisassemblerConfig* findConfiguration(std::string_view programName) {
    const auto found = std::ranges::find(kDisassemblerConfigs, programName, &DisassemblerConfig::programName);
    return found == kDisassemblerConfigs.end() ? nullptr : *found;
}

}  // namespace tavik
