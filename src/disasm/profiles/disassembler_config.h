// DisassemblerConfig: what one disassembler program is built with.
#pragma once

#include <string_view>

namespace tavik {

struct DeviceProfile;
struct LabelSet;

/// What one disassembler program is built with: a device profile and, in some
/// programs, the robot firmware's label set; and what sets its window apart.
struct DisassemblerConfig {
    std::string_view programName;
    const DeviceProfile* profile;
    const LabelSet* labels;    // kNoLabels where the program carries none
    bool narrowFrame = false;  // the window's output-type frame and third option are 120 twips narrower
};

}  // namespace tavik
