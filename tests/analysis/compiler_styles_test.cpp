// Small gpasm-built programs in the styles compilers and linkers write: a
// delay called from two banks, a C start-up that clears the bank bits through
// W, long-jump tables, a RETLW table over the interrupt vector, no reset
// vector, a table on the block PCLATH names. Each is named where the code
// fixes the bank, page or target, and the simulator of the core agrees with
// every claim. Skipped when gpasm is not installed.
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/read_firmware.h"
#include "listing/list_writers.h"
#include "listing/listing_row.h"
#include "parts/parts.h"
#include "support/core_sim.h"
#include "support/test_files.h"

namespace tavik {
namespace {

struct Built {
    Firmware firmware;
    const Part* part = nullptr;
    std::map<std::string, int> labels;
    Analysis analysis;

    int at(const std::string& label) const {
        const auto found = labels.find(label);
        EXPECT_NE(found, labels.end()) << label;
        return found == labels.end() ? 0 : found->second;
    }
    ListingRow row(const std::string& label) const {
        ListingRow r;
        fillListingRow(analysis, at(label), r);
        return r;
    }
};

// Assembles tests/data/NAME.asm; the labels come from gpasm's symbol table.
bool build(const std::string& name, const char* device, Built& built) {
    test::TempDir dir;
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -a inhx8m -o p.hex '" +
                                TAVIK_TEST_DATA + "/" + name + ".asm' >log 2>&1";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << test::readFile(dir.file("log"));
        return false;
    }
    built.part = findPart(device);
    ByteSource input(dir.file("p.hex"));
    DiagnosticList diagnostics;
    built.firmware = readFirmware(input, built.part, diagnostics);
    EXPECT_TRUE(diagnostics.items.empty());
    std::ifstream lst(dir.file("p.lst"));
    static const std::regex symbol(R"(^([a-z_][a-z0-9_]*)\s+([0-9A-F]{8})\s*$)");
    std::string line;
    while (std::getline(lst, line)) {
        std::smatch m;
        if (std::regex_match(line, m, symbol)) built.labels[m[1].str()] = std::stoi(m[2].str(), nullptr, 16);
    }
    built.analysis = analyse(built.firmware, *built.part);
    const std::string fault = test::checkClaims(built.firmware, *built.part, built.analysis, 5000, 17);
    EXPECT_EQ(fault, "") << name;
    return true;
}

#define BUILD(name, device)                                                                       \
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)"; \
    Built b;                                                                                      \
    ASSERT_TRUE(build(name, device, b))

TEST(CompilerStyles, ARoutineThatKeepsTheBankKeepsEachCallersBank) {
    BUILD("delay_banks877", "16f877");
    EXPECT_EQ(b.row("in_b1").registerName, "TRISB");
    EXPECT_EQ(b.row("in_b0").registerName, "PORTB");
    EXPECT_EQ(b.row("in_b1b").registerName, "TRISC");  // through a routine that calls one
    EXPECT_EQ(b.row("delay").label.substr(0, 4), "sub_");
}

TEST(CompilerStyles, BankBitsClearedThroughWAndSetThroughIndf) {
    BUILD("ccs_start877", "16f877");
    EXPECT_EQ(b.row("c_b0").registerName, "PORTB");
    EXPECT_EQ(b.row("c_b1").registerName, "TRISB");
    const ListingRow call = b.row("c_far");
    EXPECT_EQ(call.target, 0x800);
    EXPECT_EQ(call.operands, "sub_0800");
    // No RETFIE and no GIE: 0004h is ordinary code (main, a GOTO target).
    EXPECT_EQ(labelName(b.analysis.at(4), 4), "lbl_0004");
}

TEST(CompilerStyles, LongJumpTableEntriesAreReachedAndLabelled) {
    BUILD("xc8_ljmp877", "16f877");
    for (const char* entry : {"ent0", "ent1", "ent2", "ent3"}) {
        EXPECT_TRUE(b.analysis.at(b.at(entry)).tableEntry) << entry;
        EXPECT_TRUE(b.analysis.at(b.at(entry)).state.reached) << entry;
    }
    const int cases[] = {b.at("case0"), b.at("case1"), b.at("case2"), b.at("case3")};
    for (const int target : cases) {
        EXPECT_TRUE(b.analysis.at(target).state.reached) << std::hex << target;
        EXPECT_EQ(labelName(b.analysis.at(target), target).substr(0, 4), "lbl_") << std::hex << target;
    }
    EXPECT_EQ(b.row("jump").comment, "computed jump into the table of 12 words (long jumps) below");
    EXPECT_EQ(b.row("done").target, b.at("done"));  // PCLATH known again after the call
}

TEST(CompilerStyles, ARetlwTableOverTheInterruptVectorWithoutInterrupts) {
    BUILD("retlw_at1_628", "16f628");
    for (int a = b.at("table") + 1; a < b.at("main"); ++a) {
        EXPECT_TRUE(b.analysis.at(a).tableEntry) << a;
        EXPECT_EQ(labelName(b.analysis.at(a), a), "") << a;
    }
    const int movwf = b.at("loop") + 3;
    ListingRow row;
    fillListingRow(b.analysis, movwf, row);
    EXPECT_EQ(row.registerName, "PORTB");
}

TEST(CompilerStyles, NoResetVectorFlowsThroughErasedWords) {
    BUILD("noreset877", "16f877");
    EXPECT_TRUE(b.analysis.at(b.at("first")).afterErased);
    EXPECT_NE(b.row("first").comment.find("no reset vector"), std::string::npos);
    EXPECT_EQ(b.row("n_b1").registerName, "TRISB");
    EXPECT_EQ(b.row("n_b0").registerName, "PORTB");
}

TEST(CompilerStyles, ATableOnTheBlockPclathNames) {
    BUILD("pagetable877", "16f877");
    const int table = b.at("table");
    for (int a = table; a < table + 4; ++a) {
        EXPECT_TRUE(b.analysis.at(a).state.reached) << a;
        EXPECT_TRUE(b.analysis.at(a).tableEntry) << a;
    }
    EXPECT_EQ(b.row("table").label, "tbl_0A0B");
    EXPECT_EQ(b.row("look").label, "sub_0006");
    ListingRow jump;
    fillListingRow(b.analysis, b.at("look") + 4, jump);  // addwf PCL, f
    EXPECT_EQ(jump.comment, "computed jump into the table of 4 RETLW at tbl_0A0B");
}

}  // namespace
}  // namespace tavik
