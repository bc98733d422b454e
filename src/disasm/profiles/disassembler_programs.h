// The seven disassembler programs: one configuration constant each, and their table.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "disasm/profiles/device_profile.h"
#include "disasm/profiles/disassembler_config.h"
#include "disasm/profiles/f628.h"
#include "disasm/profiles/f84.h"
#include "disasm/profiles/f877.h"
#include "disasm/profiles/label_set.h"
#include "disasm/profiles/robot_label_sets.h"

namespace tavik {

inline constexpr DisassemblerConfig kTavik{.programName = "tavik", .profile = &kF84, .labels = &kNoLabels};
inline constexpr DisassemblerConfig kTavikR1{.programName = "tavik-r1", .profile = &kF84, .labels = &kLabelSetR1};
inline constexpr DisassemblerConfig kTavikR2{.programName = "tavik-r2", .profile = &kF84, .labels = &kLabelSetR2};
inline constexpr DisassemblerConfig kTavikMid{.programName = "tavik-mid", .profile = &kF628, .labels = &kNoLabels};
inline constexpr DisassemblerConfig kTavikMidR2{
    .programName = "tavik-mid-r2", .profile = &kF628, .labels = &kLabelSetR2};
inline constexpr DisassemblerConfig kTavikMax{
    .programName = "tavik-max", .profile = &kF877, .labels = &kNoLabels, .narrowFrame = true};
inline constexpr DisassemblerConfig kTavikMaxR2{
    .programName = "tavik-max-r2", .profile = &kF877, .labels = &kLabelSetR3, .narrowFrame = true};

/// The seven disassembler programs; the first is the one the command line runs by default.
inline constexpr std::array<const DisassemblerConfig*, 7> kDisassemblerConfigs{
    &kTavik, &kTavikR1, &kTavikR2, &kTavikMid, &kTavikMidR2, &kTavikMax, &kTavikMaxR2,
};

/// The configuration of the program of that name; nullptr for an unknown name.
const DisassemblerConfig* findConfiguration(std::string_view programName);

/// True when every label of the configuration names general RAM of its device:
/// no register, no address without RAM, nothing of the shared range.
constexpr bool labelsLieInGeneralRam(const DisassemblerConfig* config) {
    const RamLayout& ram = config->profile->ramLayout;
    const int end = ram.firstGeneral + static_cast<int>(config->labels->labels.size());
    for (int address = ram.firstGeneral; address < end; ++address) {
        if (address > 0x7F || isSpecialFunctionRegister(*config->profile, address) ||
            isUnimplemented(ram, address) || (ram.common && ram.common->addresses.contains(address))) {
            return false;
        }
    }
    return true;
}

static_assert(std::ranges::all_of(kDisassemblerConfigs, labelsLieInGeneralRam));

}  // namespace tavik
