// The simulator of the core against the analysis: on the test programs and on
// random programs made of the instructions that move banks, pages, W and FSR,
// every claim the analysis makes at an executed word holds on the chip.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/read_firmware.h"
#include "parts/parts.h"
#include "support/core_sim.h"

namespace tavik {
namespace {

TEST(AnalysisClaims, TheTestProgramsAgreeWithTheChip) {
    const std::pair<const char*, const char*> programs[] = {
        {"check628", "16f628"},  {"check84", "16f84"},       {"check877", "16f877"},
        {"crossing84", "16f84"}, {"list628", "16f628"},      {"list877", "16f877"},
        {"logger877", "16f877"}, {"serial628", "16f628"},    {"uart_echo628", "16f628"},
    };
    for (const auto& [name, device] : programs) {
        const Part& part = *findPart(device);
        ByteSource input(std::string(TAVIK_TEST_DATA) + "/" + name + ".hex");
        DiagnosticList diagnostics;
        const Firmware firmware = readFirmware(input, &part, diagnostics);
        const Analysis analysis = analyse(firmware, part);
        int executed = 0;
        EXPECT_EQ(test::checkClaims(firmware, part, analysis, 20000, 99, &executed), "") << name;
        EXPECT_GT(executed, 40) << name;  // check877 ends in a GOTO off its code after 12 words
    }
}

// A word from the instructions that matter to the claims, on the registers
// that matter (INDF, PCL, STATUS, FSR, PCLATH, INTCON, RAM), near `address`.
std::uint16_t randomWord(std::uint32_t& seed, int address, int words) {
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    static constexpr std::uint8_t kFiles[] = {0x00, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x20, 0x21, 0x06, 0x70};
    const unsigned file = kFiles[next() % std::size(kFiles)];
    const unsigned bit = next() % 8;
    const unsigned literal = next() % 3 == 0 ? kFiles[next() % std::size(kFiles)] : next() & 0xFF;
    const unsigned near = static_cast<unsigned>((address + static_cast<int>(next() % 24) - 8 + words) % words) & 0x7FF;
    switch (next() % 16) {
    case 0: return static_cast<std::uint16_t>(0x1400 | bit << 7 | file);                 // bsf
    case 1: return static_cast<std::uint16_t>(0x1000 | bit << 7 | file);                 // bcf
    case 2: return static_cast<std::uint16_t>(0x0080 | file);                            // movwf
    case 3: return static_cast<std::uint16_t>(0x3000 | literal);                         // movlw
    case 4: return static_cast<std::uint16_t>(0x0800 | file);                            // movf f, w
    case 5: return static_cast<std::uint16_t>((0x3800 + 0x100 * (next() % 3)) | literal);  // iorlw, andlw, xorlw
    case 6: return static_cast<std::uint16_t>((0x0400 + 0x100 * (next() % 3)) | (next() % 2) << 7 | file);  // iorwf..xorwf
    case 7: return static_cast<std::uint16_t>((0x0A00 + 0x100 * (next() % 2 ? 0 : -7)) | (next() % 2) << 7 | file);  // incf, decf
    case 8: return static_cast<std::uint16_t>(0x0E00 | (next() % 2) << 7 | file);        // swapf
    case 9: return static_cast<std::uint16_t>(0x2000 | near);                            // call
    case 10: return static_cast<std::uint16_t>(0x2800 | near);                           // goto
    case 11: return next() % 2 ? 0x0008 : static_cast<std::uint16_t>(0x3400 | literal);  // return, retlw
    case 12: return static_cast<std::uint16_t>((0x1800 + 0x400 * (next() % 2)) | bit << 7 | file);  // btfsc, btfss
    case 13: return static_cast<std::uint16_t>(0x0180 | file);                           // clrf
    case 14: return static_cast<std::uint16_t>(0x0700 | (next() % 2) << 7 | file);       // addwf
    default: return static_cast<std::uint16_t>(0x3E00 | literal);                        // addlw
    }
}

TEST(AnalysisClaims, RandomProgramsAgreeWithTheChip) {
    std::uint32_t seed = 2024;
    int executed = 0;
    for (const Part* part : kParts) {
        for (int round = 0; round < 40; ++round) {
            Firmware firmware;
            const int words = std::min(part->programWords, 64 + round * 8);
            const int start = round % 5 == 0 ? 5 : 0;  // now and then no word at 0000h
            for (int a = start; a < words; ++a) {
                firmware.program[static_cast<std::size_t>(a)] = {randomWord(seed, a, part->programWords), 1};
            }
            const Analysis analysis = analyse(firmware, *part);
            int ran = 0;
            const std::string fault = test::checkClaims(firmware, *part, analysis, 3000, seed, &ran);
            ASSERT_EQ(fault, "") << part->key << " round " << round;
            executed += ran;
        }
    }
    EXPECT_GT(executed, 10000);
}

}  // namespace
}  // namespace tavik
