// Any bytes as a program (two bytes a word, the first byte picks the part):
// the analysis runs, then a small simulator of the core runs the program and
// checks every claim the analysis makes at each word it executes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "analysis/analysis.h"
#include "parts/parts.h"
#include "support/core_sim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavik;
    if (size < 3) return 0;
    const Part& part = *kParts[data[0] % kParts.size()];
    Firmware firmware;
    const std::size_t words = std::min<std::size_t>((size - 1) / 2, static_cast<std::size_t>(part.programWords));
    for (std::size_t i = 0; i < words; ++i) {
        const unsigned value = (data[1 + 2 * i] | data[2 + 2 * i] << 8) & 0x7FFFu;
        if (value & 0x4000u) continue;  // leaves the word unset
        firmware.program[i] = {static_cast<std::uint16_t>(value), 1};
    }
    const Analysis analysis = analyse(firmware, part);
    const std::string fault = test::checkClaims(firmware, part, analysis, 2000, data[0]);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", part.key.data(), fault.c_str());
        std::abort();
    }
    return 0;
}
