/*
 * Finds a disassembler configuration by its exact, case-sensitive program name; an unknown name
 * gives a null pointer.
 */
#include "disasm/profiles/disassembler_config.h"

namespace tavik {

const DisassemblerConfig* findConfiguration(std::string_view programName) {
    const auto found = std::ranges::find(kDisassemblerConfigs, programName, &DisassemblerConfig::programName);
    return found == kDisassemblerConfigs.end() ? nullptr : &*found;
}

}  // namespace tavik
