// The analysis on the enhanced core, on programs gpasm builds: registers named
// by the bank MOVLB selects, MOVLP + CALL across the pages of a 16K-word
// part, BRA, BRW and CALLW targets labelled, an FSR read of program memory
// turning its RETLW table into labelled data, linear RAM named as the cell it
// reaches, the interrupt handler starting from nothing known, erased words.
// Skipped when gpasm or gputils' part files are not installed.
#include <cstdlib>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/read_firmware.h"
#include "listing/listing_row.h"
#include "parts/parts.h"
#include "support/core_sim.h"
#include "support/test_files.h"

namespace tavik {
namespace {

struct Built {
    PartHandle part;
    Firmware firmware;
    Analysis analysis;
};

// The fixture `name` (tests/data/NAME.asm) assembled and analysed; the part
// is null when gpasm or the part files are missing.
Built build(const test::TempDir& dir, const std::string& name, const std::string& device) {
    Built b;
    if (std::string(TAVIK_GPASM).empty()) return b;
    b.part = lookupPart(device);
    if (b.part == nullptr) return b;
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -o " + name + ".hex '" +
                                TAVIK_TEST_DATA + "/" + name + ".asm' >log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::readFile(dir.file("log"));
    ByteSource input(dir.file(name + ".hex"));
    DiagnosticList diagnostics;
    b.firmware = readFirmware(input, b.part.get(), diagnostics);
    EXPECT_TRUE(diagnostics.items.empty()) << diagnostics.items.front().message;  // bits 14-15 of the configuration: no warning
    b.analysis = analyse(b.firmware, *b.part);
    return b;
}

ListingRow rowAt(const Analysis& analysis, int address) {
    ListingRow row;
    fillListingRow(analysis, address, row);
    return row;
}

// The share of register operands whose bank the analysis does not know.
double unknownBankShare(const Analysis& analysis) {
    int operands = 0;
    int unknown = 0;
    for (int a = 0; a < analysis.size(); ++a) {
        if (!analysis.at(a).set || !analysis.at(a).in.hasFile()) continue;
        ++operands;
        if (analysis.registerUse(a).fullAddress < 0) ++unknown;
    }
    return operands == 0 ? 0.0 : static_cast<double>(unknown) / operands;
}

TEST(EnhancedAnalysis, MovlpAndCallReachTheTopOfA16KWordPart) {
    test::TempDir dir;
    const Built b = build(dir, "enhanced1938", "16f1938");
    if (b.part == nullptr) GTEST_SKIP() << "gpasm or gputils' part files are not installed";
    const ListingRow call = rowAt(b.analysis, 0x0001);
    EXPECT_EQ(call.target, 0x3800);
    EXPECT_EQ(call.operands, "sub_3800");
    EXPECT_EQ(rowAt(b.analysis, 0x0002).operands, "lbl_0002");  // bra $
    EXPECT_EQ(rowAt(b.analysis, 0x3800).label, "sub_3800");
    const ListingRow store = rowAt(b.analysis, 0x3801);  // movwf 0x1C after movlb 2
    EXPECT_EQ(store.registerAddress, 0x11C);
    EXPECT_TRUE(b.analysis.at(0x3801).state.reached);
    EXPECT_EQ(b.analysis.at(0x3801).state.pclath, 0x38);
    EXPECT_EQ(test::checkClaims(b.firmware, *b.part, b.analysis, 2000, 37), "");
    std::cout << "unknown-bank share, enhanced1938: " << unknownBankShare(b.analysis) << "\n";
}

TEST(EnhancedAnalysis, CompilerStyleProgram) {
    test::TempDir dir;
    const Built b = build(dir, "enhanced_flow1938", "16f1938");
    if (b.part == nullptr) GTEST_SKIP() << "gpasm or gputils' part files are not installed";
    const Analysis& a = b.analysis;
    // Registers by the bank MOVLB selected, in the main flow and the handler.
    struct Named {
        int address;
        const char* name;
        int full;
    };
    for (const Named& n : {Named{0x000A, "TRISA", 0x08C}, Named{0x000C, "LATA", 0x10C}, Named{0x000E, "ANSELA", 0x18C},
                           Named{0x0010, "PORTA", 0x00C}, Named{0x0007, "TRISA", 0x08C}, Named{0x0005, "INTCON", -2},
                           Named{0x3801, "EEDATL", 0x193}, Named{0x0034, "LATA", 0x10C}, Named{0x0031, "PORTA", 0x00C}}) {
        const ListingRow row = rowAt(a, n.address);
        EXPECT_EQ(row.registerName, n.name) << std::hex << n.address;
        if (n.full >= 0) {
            EXPECT_EQ(row.registerAddress, n.full) << std::hex << n.address;
        }
    }
    EXPECT_EQ(rowAt(a, 0x0005).bit, "TMR0IF");
    // Every word is code that some path reaches, and the handler with it.
    for (int address = 0; address < a.size(); ++address) {
        if (a.at(address).set && !a.at(address).fsrData && !a.at(address).erased) {
            EXPECT_TRUE(a.at(address).state.reached) << std::hex << address;
        }
    }
    // The handler starts with the bank and page unknown (the chip saved them).
    EXPECT_EQ(a.at(0x0004).state.bsrKnown, 0);
    EXPECT_EQ(a.at(0x0004).state.pclathKnown, 0);
    EXPECT_EQ(rowAt(a, 0x0004).label, "interrupt_vector");
    // MOVLP + CALL, BRA, BRW, CALLW: targets right and labelled.
    EXPECT_EQ(rowAt(a, 0x0012).operands, "sub_3800");
    const ListingRow loop = rowAt(a, 0x0025);
    EXPECT_EQ(loop.operands, "lbl_001F");
    EXPECT_EQ(loop.target, 0x001F);
    EXPECT_TRUE(a.at(0x0028).computedJump);
    EXPECT_EQ(a.at(0x0028).tableFirst, 0x0029);
    EXPECT_EQ(a.at(0x0028).tableCount, 2);
    EXPECT_EQ(rowAt(a, 0x0029).operands, "lbl_002B");
    EXPECT_EQ(rowAt(a, 0x002A).operands, "lbl_0030");
    const ListingRow callw = rowAt(a, 0x002D);
    EXPECT_EQ(callw.target, 0x0033);
    EXPECT_EQ(rowAt(a, 0x0033).label, "sub_0033");
    // Linear RAM through FSR1: 2050h is bank 1's first general purpose byte.
    EXPECT_NE(rowAt(a, 0x0018).comment.find("FSR1 2050h: linear, 0xA0"), std::string::npos) << rowAt(a, 0x0018).comment;
    // The FSR read of program memory: the RETLW table is data, with a label.
    EXPECT_NE(rowAt(a, 0x001F).comment.find("FSR0 from 8036h on: program word data_0036"), std::string::npos)
        << rowAt(a, 0x001F).comment;
    EXPECT_EQ(rowAt(a, 0x0036).label, "data_0036");
    for (int address = 0x0036; address < 0x003A; ++address) {
        EXPECT_TRUE(a.at(address).fsrData) << std::hex << address;
        EXPECT_EQ(rowAt(a, address).mnemonic, "DT");
    }
    // The erased word after the table.
    const ListingRow erased = rowAt(a, 0x003A);
    EXPECT_EQ(erased.mnemonic, "DW");
    EXPECT_EQ(erased.comment, "erased");
    EXPECT_FALSE(a.at(0x003A).fsrData);
    EXPECT_EQ(unknownBankShare(a), 0.0);
    // And the simulated chip agrees with every claim.
    int executed = 0;
    EXPECT_EQ(test::checkClaims(b.firmware, *b.part, a, 20000, 31, &executed), "");
    EXPECT_GT(executed, 1000);
}

}  // namespace
}  // namespace tavik
