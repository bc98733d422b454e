#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "disasm/profiles/device_profile.h"
#include "disasm/profiles/f628.h"
#include "disasm/profiles/f84.h"
#include "disasm/profiles/f877.h"
#include "disasm/profiles/label_set.h"
#include "disasm/profiles/robot_label_sets.h"

namespace tavik {

/// What one disassembler program is built with: a device profile and, in some
/// programs, the robot firmware's label set.
struct DisassemblerConfig {
    std::string_view programName;
    const DeviceProfile* profile;
    const LabelSet* labels;  // kNoLabels where the program carries none
};

/// The seven disassembler programs.
inline constexpr std::array<DisassemblerConfig, 7> kDisassemblerConfigs{{
    {.programName = "tavik", .profile = &kF84, .labels = &kNoLabels},
    {.programName = "tavik-r1", .profile = &kF84, .labels = &kLabelSetR1},
    {.programName = "tavik-r2", .profile = &kF84, .labels = &kLabelSetR2},
    {.programName = "tavik-mid", .profile = &kF628, .labels = &kNoLabels},
    {.programName = "tavik-mid-r2", .profile = &kF628, .labels = &kLabelSetR2},
    {.programName = "tavik-max", .profile = &kF877, .labels = &kNoLabels},
    {.programName = "tavik-max-r2", .profile = &kF877, .labels = &kLabelSetR3},
}};

/// The configuration of the program of that name; nullptr for an unknown name.
const DisassemblerConfig* findConfiguration(std::string_view programName);

/// True when every label of the configuration names general RAM of its device:
/// no register, no address without RAM, nothing of the shared range.
constexpr bool labelsLieInGeneralRam(const DisassemblerConfig& config) {
    const RamLayout& ram = config.profile->ramLayout;
    const int end = ram.firstGeneral + static_cast<int>(config.labels->labels.size());
    for (int address = ram.firstGeneral; address < end; ++address) {
        if (address > 0x7F || isSpecialFunctionRegister(*config.profile, address) ||
            isUnimplemented(ram, address) || (ram.common && ram.common->addresses.contains(address))) {
            return false;
        }
    }
    return true;
}

static_assert(std::ranges::all_of(kDisassemblerConfigs, labelsLieInGeneralRam));

}  // namespace tavik
