// The compiler-style programs of tests/data/enhanced_style*.asm, one per
// enhanced part, against what gpasm's own listing says of each word: every
// register operand names the register the source names (one of the header's
// names for that address, at that very bank), every CALL, GOTO and BRA goes
// to the source's label and the listing labels it, and what the source's
// comments note (a CALLW's target, a computed jump's table, the RETLW table
// a MOVIW reads, the address an FSR access reaches) is what the analysis
// found. Skipped when gpasm or gputils' part files are not installed.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/read_firmware.h"
#include "listing/listing_row.h"
#include "parts/parts.h"
#include "support/core_sim.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// One word of gpasm's listing: its address and source line, split.
struct SourceWord {
    int address;
    std::string label;
    std::string mnemonic;  // lower case
    std::vector<std::string> operands;
    std::string comment;
};

struct GpasmListing {
    std::map<std::string, int> symbols;
    std::vector<SourceWord> words;
};

std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The symbol table and the program words below `programWords` of a .lst file.
GpasmListing readListing(const std::string& path, int programWords) {
    static const std::regex code(R"(^([0-9A-F]{4})   ([0-9A-F]{4}) +\d{5} (.*)$)");
    static const std::regex symbol(R"(^(\w+) +([0-9A-F]{8})$)");
    GpasmListing listing;
    std::ifstream in(path);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        std::smatch m;
        if (line.rfind("SYMBOL TABLE", 0) == 0) table = true;
        if (table && std::regex_match(line, m, symbol)) listing.symbols[m[1].str()] = std::stoi(m[2].str(), nullptr, 16);
        if (table || !std::regex_match(line, m, code)) continue;
        SourceWord word{std::stoi(m[1].str(), nullptr, 16), "", "", {}, ""};
        if (word.address >= programWords) continue;  // configuration words
        std::string text = m[3].str();
        if (const std::size_t semicolon = text.find(';'); semicolon != std::string::npos) {
            word.comment = trim(text.substr(semicolon + 1));
            text.erase(semicolon);
        }
        if (!text.empty() && text[0] != ' ' && text[0] != '\t') {
            const std::size_t end = text.find_first_of(": \t");
            word.label = text.substr(0, end);
            text.erase(0, end == std::string::npos ? text.size() : end + 1);
        }
        text = trim(text);
        const std::size_t space = text.find_first_of(" \t");
        word.mnemonic = text.substr(0, space);
        for (char& c : word.mnemonic) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string rest = space == std::string::npos ? "" : text.substr(space);
        for (std::size_t start = 0; !trim(rest).empty();) {
            const std::size_t comma = rest.find(',', start);
            word.operands.push_back(trim(rest.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        listing.words.push_back(word);
    }
    return listing;
}

struct StyledPart {
    const char* device;
    int device_routine;  // where the part's own routine lies (a page of its own)
};

struct Coverage {
    int registers = 0;
    int named = 0;
    int branches = 0;
    int tables = 0;
    int reads = 0;
    int accesses = 0;
};

// The part's program, assembled by gpasm (its listing beside it) and read.
struct Built {
    PartHandle part;
    Firmware firmware;
    DiagnosticList diagnostics;
};

Built build(const test::TempDir& dir, const char* device) {
    Built b;
    if (std::string(TAVIK_GPASM).empty() || (b.part = lookupPart(device)) == nullptr) return b;
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -I '" + TAVIK_TEST_DATA + "/include" +
                                "' -o in.hex '" + TAVIK_TEST_DATA + "/enhanced_style" + device + ".asm' >log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::readFile(dir.file("log"));
    ByteSource input(dir.file("in.hex"));
    b.firmware = readFirmware(input, b.part.get(), b.diagnostics);
    return b;
}

class EnhancedStyles : public ::testing::TestWithParam<StyledPart> {};

TEST_P(EnhancedStyles, NamesTargetsAndTablesAsTheSourceSays) {
    const StyledPart& p = GetParam();
    test::TempDir dir;
    const Built built = build(dir, p.device);
    if (built.part == nullptr) GTEST_SKIP() << "gpasm or gputils' part files are not installed";
    const PartHandle& part = built.part;
    EXPECT_TRUE(built.diagnostics.items.empty()) << built.diagnostics.items.front().message;
    const Analysis a = analyse(built.firmware, *part);
    const GpasmListing listing = readListing(dir.file("in.lst"), part->programWords);
    ASSERT_GT(listing.words.size(), 100u);
    ASSERT_EQ(listing.symbols.at("device"), p.device_routine);

    auto value = [&](const SourceWord& w, const std::string& operand) {
        if (operand == "$") return w.address;
        const auto found = listing.symbols.find(operand);
        EXPECT_NE(found, listing.symbols.end()) << std::hex << w.address << ": " << operand;
        return found == listing.symbols.end() ? -1 : found->second;
    };
    auto names = [&](int address) {
        std::vector<std::string> all;
        for (const auto& [symbol, v] : listing.symbols) {
            if (v == address) all.push_back(symbol);
        }
        return all;
    };
    auto rowAt = [&](int address) {
        ListingRow row;
        fillListingRow(a, address, row);
        return row;
    };
    Coverage seen;
    for (const SourceWord& w : listing.words) {
        const AnalysedWord& word = a.at(w.address);
        const ListingRow row = rowAt(w.address);
        const std::string at = std::string(p.device) + " " + row.mnemonic + " at " + registerAddressText(w.address);
        if (word.in.hasFile()) {
            // The register the source names, in the bank its MOVLB selected;
            // the core registers and common RAM are the same in every bank.
            ++seen.registers;
            const int full = value(w, w.operands.at(0));
            const bool everyBank = (full & 0x7F) < 0x0C || (full & 0x7F) >= 0x70;
            ASSERT_GE(row.registerAddress, 0) << at << ": bank not known";
            if (everyBank) {
                EXPECT_EQ(row.registerAddress & 0x7F, full & 0x7F) << at;
            } else {
                EXPECT_EQ(row.registerAddress, full) << at;
            }
            if (ramCell(*part, full).kind == RamKind::Special) {
                ++seen.named;
                const std::vector<std::string> aliases = names(full);
                EXPECT_NE(std::find(aliases.begin(), aliases.end(), row.registerName), aliases.end())
                    << at << ": " << row.registerName << " for " << w.operands[0];
                if (w.operands.size() > 1 && word.in.kind() == OperandKind::FileBit && !std::isdigit(w.operands[1][0])) {
                    EXPECT_EQ(row.bit, w.operands[1]) << at;
                }
            }
        }
        const Op op = word.in.op();
        if (op == Op::Call || op == Op::Goto || op == Op::Bra) {
            ++seen.branches;
            const int target = value(w, w.operands.at(0));
            EXPECT_EQ(row.target, target) << at;
            EXPECT_NE(rowAt(target).label, "") << at;
            EXPECT_EQ(row.operands, rowAt(target).label) << at;
        }
        std::smatch m;
        if (std::regex_match(w.comment, m, std::regex(R"(=> (\w+))"))) {
            ++seen.branches;
            const int target = value(w, m[1].str());
            EXPECT_EQ(row.target, target) << at;
            EXPECT_NE(rowAt(target).label, "") << at;
        }
        if (std::regex_match(w.comment, m, std::regex(R"(table: (\d+))"))) {
            ++seen.tables;
            EXPECT_TRUE(word.computedJump) << at;
            EXPECT_EQ(word.tableFirst, w.address + 1) << at;
            EXPECT_EQ(word.tableCount, std::stoi(m[1].str())) << at;
        }
        if (std::regex_match(w.comment, m, std::regex(R"(reads (\w+))"))) {
            ++seen.reads;
            const int table = value(w, m[1].str());
            EXPECT_EQ(word.programRead, table) << at;
            EXPECT_NE(a.at(table).labels & kLabelData, 0) << at;
            char label[16];
            std::snprintf(label, sizeof label, "data_%04X", table);
            EXPECT_EQ(rowAt(table).label, label) << at;
            for (int b = table; a.at(b).in.op() == Op::Retlw; ++b) {
                EXPECT_TRUE(a.at(b).fsrData) << at << ": " << std::hex << b;
                EXPECT_EQ(rowAt(b).mnemonic, "DT") << at << ": " << std::hex << b;
            }
        }
        if (std::regex_match(w.comment, m, std::regex(R"(fsr ([0-9A-F]{4})h)"))) {
            ++seen.accesses;
            EXPECT_EQ(fsrAccessAddress(word.state, word.in), std::stoi(m[1].str(), nullptr, 16)) << at;
        }
    }
    // Every word is code some path reaches, but the data and the erased word.
    for (int address = 0; address < a.size(); ++address) {
        const AnalysedWord& w = a.at(address);
        if (w.set && !w.fsrData && !w.erased) {
            EXPECT_TRUE(w.state.reached) << p.device << " " << std::hex << address;
        }
    }
    // The handler starts with the bank and the page unknown: the chip saved them.
    EXPECT_EQ(rowAt(0x0004).label, "interrupt_vector");
    EXPECT_EQ(a.at(0x0004).state.bsrKnown, 0);
    EXPECT_EQ(a.at(0x0004).state.pclathKnown, 0);
    EXPECT_EQ(seen.tables, 2);
    EXPECT_EQ(seen.reads, 2);
    EXPECT_EQ(seen.accesses, 4);
    std::cout << p.device << ": " << seen.registers << " register operands (" << seen.named << " special function registers), "
              << seen.branches << " branch targets, " << seen.tables << " jump tables, " << seen.reads
              << " FSR-read tables, " << seen.accesses << " FSR addresses as the source says\n";
}

// Every claim the analysis makes is what the simulated chip does, run from
// reset with interrupts coming at random while GIE is set.
TEST_P(EnhancedStyles, EveryClaimHoldsOnTheChip) {
    test::TempDir dir;
    const Built built = build(dir, GetParam().device);
    if (built.part == nullptr) GTEST_SKIP() << "gpasm or gputils' part files are not installed";
    const Analysis analysis = analyse(built.firmware, *built.part);
    int executed = 0;
    EXPECT_EQ(test::checkClaims(built.firmware, *built.part, analysis, 20000, 23, &executed), "");
    EXPECT_GT(executed, 4 * 500);
}

INSTANTIATE_TEST_SUITE_P(Parts, EnhancedStyles,
                         ::testing::Values(StyledPart{"12f1822", 0x0600}, StyledPart{"12f1572", 0x0700},
                                           StyledPart{"16f1459", 0x1C00}, StyledPart{"16f1704", 0x0C00},
                                           StyledPart{"16f1789", 0x3800}, StyledPart{"16f1938", 0x2400},
                                           StyledPart{"16lf18323", 0x0700}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace
}  // namespace tavik
