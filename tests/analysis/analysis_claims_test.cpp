// The simulator of the core against the analysis: on the test programs and on
// random programs made of the instructions that move banks, pages, W and FSR,
// every claim the analysis makes at an executed word holds on the chip; the
// same on the enhanced core (its compiler-style programs are checked in
// enhanced_styles_test.cpp).
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "analysis/enhanced_instruction.h"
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

// A word of the enhanced core: half the time one of the words above (they
// decode alike on both cores), else one of the enhanced core's own, on its
// core registers (INDF0/1, PCL, STATUS, FSR0L/H, FSR1L/H, BSR, WREG, PCLATH,
// INTCON), common and banked RAM, with literals that point FSRs at those,
// at linear RAM and at program memory.
std::uint16_t randomEnhancedWord(std::uint32_t& seed, int address, int words) {
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    if (next() % 2 == 0) return randomWord(seed, address, words);
    static constexpr std::uint8_t kFiles[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                              0x08, 0x09, 0x0A, 0x0B, 0x20, 0x21, 0x70, 0x71};
    static constexpr std::uint8_t kLiterals[] = {0x00, 0x01, 0x02, 0x08, 0x0A, 0x0B, 0x20, 0x21, 0x70, 0x80, 0x81, 0xFF};
    const unsigned file = kFiles[next() % std::size(kFiles)];
    const unsigned d = next() % 2;
    const unsigned n = next() % 2;
    const unsigned literal = next() % 2 == 0 ? kLiterals[next() % std::size(kLiterals)] : next() & 0xFF;
    switch (next() % 20) {
    case 0: return static_cast<std::uint16_t>(0x0020 | (next() % 3 == 0 ? next() % 32 : next() % 4));  // movlb
    case 1: return static_cast<std::uint16_t>(0x3180 | (next() % 3 == 0 ? next() % 128 : 0));          // movlp
    case 2: case 3: {  // bra, near and inside the program
        const int target = std::clamp(address + static_cast<int>(next() % 24) - 8, 0, words - 1);
        return static_cast<std::uint16_t>(0x3200 | ((target - address - 1) & 0x1FF));
    }
    case 4: return next() % 2 ? 0x000B : 0x000A;                                                         // brw, callw
    case 5: return static_cast<std::uint16_t>(0x3100 | n << 6 | (next() % 64));                         // addfsr
    case 6: case 7: return static_cast<std::uint16_t>(0x0010 | (next() % 2) << 3 | n << 2 | (next() % 4));  // moviw, movwi ++/--
    case 8: case 9: return static_cast<std::uint16_t>(0x3F00 | (next() % 2) << 7 | n << 6 | (next() % 64));  // k[FSRn]
    case 10: return static_cast<std::uint16_t>((0x3500 + 0x100 * (next() % 3)) | d << 7 | file);        // lslf, lsrf, asrf
    case 11: return static_cast<std::uint16_t>((next() % 2 ? 0x3D00 : 0x3B00) | d << 7 | file);        // addwfc, subwfb
    case 12: case 13: return static_cast<std::uint16_t>(0x0080 | file);                                 // movwf
    case 14: return static_cast<std::uint16_t>(0x0800 | d << 7 | file);                                 // movf
    case 15: case 16: return static_cast<std::uint16_t>(0x3000 | literal);                              // movlw
    case 17: return next() % 2 ? 0x178B : 0x0009;                                                       // bsf INTCON, GIE; retfie
    case 18: return next() % 4 == 0 ? 0x0001 : kErasedWord;                                             // reset, an erased word
    default: return static_cast<std::uint16_t>((next() % 2 ? 0x1400 : 0x1000) | (next() % 8) << 7 | file);  // bsf, bcf
    }
}

// Two claims the simulated chip once contradicted: a RETFIE reached by a
// CALL reloads what the last interrupt saved, and an erased word the flow
// runs through is MOVWI -1[FSR1] (here onto PCLATH).
TEST(AnalysisClaims, RetfieAndErasedWordsOnTheEnhancedCore) {
    const PartHandle part = lookupPart("16f1938");
    if (part == nullptr) GTEST_SKIP() << "gputils' part files are not installed";
    Firmware firmware;
    const std::uint16_t words[] = {
        0x3185,  // 0020 movlp 5
        0x0022,  // 0021 movlb 2
        0x3007,  // 0022 movlw 7
        0x2010,  // 0023 call 0010h (PCLATH<6:3> clear)
        0x300B,  // 0024 movlw 0Bh
        0x0086,  // 0025 movwf FSR1L
        0x0187,  // 0026 clrf FSR1H
        0x3003,  // 0027 movlw 3
        0x3FFF,  // 0028 erased: W to 000Ah, PCLATH
        0x0000,  // 0029 nop
        0x3200 | 0x1FE,  // 002A bra $-1
    };
    firmware.program[0] = {0x2820, 1};  // goto 0020h
    for (std::size_t i = 0; i < std::size(words); ++i) firmware.program[0x20 + i] = {words[i], 1};
    firmware.program[0x10] = {0x0009, 1};  // retfie
    const Analysis analysis = analyse(firmware, *part);
    const FlowState& back = analysis.at(0x0024).state;
    EXPECT_TRUE(back.reached);
    EXPECT_EQ(back.pclathKnown | back.bsrKnown | back.wKnown, 0);
    EXPECT_EQ(analysis.at(0x0029).state.pclathKnown, 0x7F);
    EXPECT_EQ(analysis.at(0x0029).state.pclath, 0x03);
    EXPECT_EQ(test::checkClaims(firmware, *part, analysis, 200, 5), "");
}

TEST(AnalysisClaims, RandomEnhancedProgramsAgreeWithTheChip) {
    std::uint32_t seed = 1938;
    int executed = 0;
    int parts = 0;
    for (const char* device : {"12f1822", "16f1704", "16f1459", "16f1938", "16lf18323"}) {
        const PartHandle part = lookupPart(device);
        if (part == nullptr) continue;
        ++parts;
        for (int round = 0; round < 60; ++round) {
            Firmware firmware;
            const int words = std::min(part->programWords, 64 + round * 8);
            const int start = round % 5 == 0 ? 5 : 0;  // now and then no word at 0000h
            for (int a = start; a < words; ++a) {
                firmware.program[static_cast<std::size_t>(a)] = {randomEnhancedWord(seed, a, words), 1};
            }
            const Analysis analysis = analyse(firmware, *part);
            int ran = 0;
            const std::string fault = test::checkClaims(firmware, *part, analysis, 3000, seed, &ran);
            ASSERT_EQ(fault, "") << device << " round " << round;
            executed += ran;
        }
    }
    if (parts == 0) GTEST_SKIP() << "gputils' part files are not installed";
    EXPECT_GT(executed, 10000);
}

}  // namespace
}  // namespace tavik
