// Programs that gpasm builds for the PIC16F877 and 16F628: for every word, the
// analysed listing names the register, bit, target and label that the source
// wrote (gpasm's listing file gives the source line of each address). Skipped
// when gpasm is not installed.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "firmware/read_firmware.h"
#include "listing/listing_row.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// One line of gpasm's listing that holds code.
struct SourceLine {
    // Word address from the listing's first column, the same unit that indexes the analysis.
    int address;
    // More than one when a directive such as banksel expands to several instructions.
    int words;
    std::string label;
    std::string mnemonic;  // lower case
    std::vector<std::string> operands;
    std::string text;
};

std::string lower(std::string text) {
    // std::tolower is undefined for negative values, so a char above 7Fh must pass through
    // unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // A text of blanks alone has no last character to find either; returning here keeps npos out
    // of the length sum.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<SourceLine> readListing(const std::string& path) {
    // Four hex digits of address, three spaces, one or more code words each followed by a space,
    // then the five-digit source line number and the source text. Headings and lines without code
    // do not match and are skipped.
    static const std::regex code(R"(^([0-9A-F]{4})   ((?:[0-9A-F]{4} )+)\s*\d{5} (.*)$)");
    std::vector<SourceLine> lines;
    std::ifstream in(path);
    std::string raw;
    while (std::getline(in, raw)) {
        std::smatch m;
        if (!std::regex_match(raw, m, code)) continue;
        // A word takes five characters with its space, so "1683 1303 " has size 10 and counts as 2
        // words.
        SourceLine line{std::stoi(m[1].str(), nullptr, 16), static_cast<int>(m[2].str().size() / 5), "", "", {}, raw};
        std::string text = m[3].str();
        text = text.substr(0, text.find(';'));
        // Text in column one is a label; an instruction without one is indented.
        if (!text.empty() && !std::isspace(static_cast<unsigned char>(text[0]))) {
            const auto end = text.find_first_of(" \t");
            line.label = text.substr(0, end);
            // The colon is dropped so that "loop:" is stored under the name that a goto's operand
            // uses.
            if (!line.label.empty() && line.label.back() == ':') line.label.pop_back();
            text = end == std::string::npos ? "" : text.substr(end);
        }
        std::istringstream words(text);
        words >> line.mnemonic;
        line.mnemonic = lower(line.mnemonic);
        std::string rest;
        std::getline(words, rest);
        std::stringstream operands(rest);
        std::string operand;
        while (std::getline(operands, operand, ',')) {
            if (!trim(operand).empty()) line.operands.push_back(trim(operand));
        }
        lines.push_back(line);
    }
    return lines;
}

// Tells a symbol from a number: "COUNT" passes, "0x20" and the empty text do not.
bool isIdentifier(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

struct Program {
    // Base name of the .asm fixture and also the suffix of the test's name, so it must hold
    // characters gtest accepts there.
    const char* name;
    const char* device;
};

class ListGpasm : public ::testing::TestWithParam<Program> {};

TEST_P(ListGpasm, NamesWhatTheSourceWrote) {
    if (std::string(TAVIK_GPASM).empty()) GTEST_SKIP() << "gpasm is not installed (Debian package gputils)";
    const Program& p = GetParam();
    const Part& part = *findPart(p.device);
    test::TempDir dir;
    // gpasm runs inside the temporary folder, which collects p.hex, p.lst and the log; the log is
    // shown when the build fails.
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVIK_GPASM + "' -a inhx8m -o p.hex '" +
                                TAVIK_TEST_DATA + "/" + p.name + ".asm' >log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(dir.file("log"));
    ByteSource input(dir.file("p.hex"));
    DiagnosticList diagnostics;
    const Firmware firmware = readFirmware(input, &part, diagnostics);
    ASSERT_TRUE(diagnostics.items.empty());
    const Analysis analysis = analyse(firmware, part);
    const std::vector<SourceLine> lines = readListing(dir.file("p.lst"));
    // Guards the pattern in readListing: if it matched nothing, the loops below would check
    // nothing.
    ASSERT_GT(lines.size(), 30u);

    // Holds labels from lines that carry code, so a fixture has to write a branch target's label
    // on the same line as an instruction.
    std::map<std::string, int> labels;
    for (const SourceLine& line : lines) {
        if (!line.label.empty()) labels[line.label] = line.address;
    }
    // The reset and interrupt vectors are labelled even when no branch leads to them; the loop
    // adds the target of each call and goto.
    std::set<int> targets{0x0000, 0x0004};
    int checkedRegisters = 0, checkedBits = 0, checkedTargets = 0;
    ListingRow row;
    for (const SourceLine& line : lines) {
        if (line.address >= analysis.size()) continue;  // ID, configuration, EEPROM
        SCOPED_TRACE(line.text);
        for (int i = 0; i < line.words; ++i) {
            fillListingRow(analysis, line.address + i, row);
            EXPECT_TRUE(row.reached);
            if (line.mnemonic == "banksel") {
                EXPECT_EQ(row.registerName, "STATUS");
            }
            if (line.mnemonic == "pagesel") {
                EXPECT_EQ(row.registerName, "PCLATH");
            }
        }
        // The words of an expanded directive have mnemonics the source line does not show, so the
        // comparisons below take lines of one word.
        if (line.words != 1) continue;
        fillListingRow(analysis, line.address, row);
        EXPECT_EQ(lower(row.mnemonic), line.mnemonic);
        if (line.mnemonic == "call" || line.mnemonic == "goto") {
            ASSERT_EQ(line.operands.size(), 1u);
            // Must stop here for an unknown name, because the operator[] below would insert it
            // with address 0.
            ASSERT_TRUE(labels.count(line.operands[0])) << line.operands[0];
            const int target = labels[line.operands[0]];
            EXPECT_EQ(row.target, target);
            // The hex file carries no source names, so the operand is compared with the label the
            // analysis makes for that address.
            EXPECT_EQ(row.operands, labelName(analysis.at(target), target));
            EXPECT_NE(row.operands, "");
            targets.insert(target);
            ++checkedTargets;
            continue;
        }
        if (!row.hasRegister || line.operands.empty()) continue;
        const std::string& file = line.operands[0];
        if (findRegister(part, file) != nullptr) {
            EXPECT_EQ(row.registerName, file);
            ++checkedRegisters;
        } else if (isIdentifier(file)) {  // general RAM by an equ
            // An equ name is lost in the hex file. What can be checked is that the bank was
            // resolved: a known address and a single candidate.
            EXPECT_EQ(row.registerName, "");
            EXPECT_GE(row.registerAddress, 0);
            EXPECT_EQ(row.candidateCount, 1);
        }
        if (line.operands.size() == 2 && (line.mnemonic[0] == 'b')) {
            std::string bit = line.operands[1];
            // The header's NOT_ prefix is not part of the listed bit name: NOT_TO in the source is
            // expected as TO.
            if (bit.rfind("NOT_", 0) == 0) bit = bit.substr(4);
            if (isIdentifier(bit)) {
                EXPECT_EQ(row.bit, bit);
                ++checkedBits;
            } else {
                EXPECT_EQ(row.bit, "");
            }
        } else if (line.operands.size() == 2) {
            // The destination is the end of the operands, as in "0Ch, F"; anything but f in the
            // source is expected as W.
            EXPECT_EQ(row.operands.substr(row.operands.size() - 3), ", " + std::string(lower(line.operands[1]) == "f" ? "F" : "W"));
        }
    }
    // Comparing whole sets finds a label that is missing as well as one at an address nothing
    // branches to.
    std::set<int> ours;
    for (int a = 0; a < analysis.size(); ++a) {
        if (analysis.at(a).set && !labelName(analysis.at(a), a).empty()) ours.insert(a);
    }
    EXPECT_EQ(ours, targets);
    // The lower bounds keep the test from passing when the conditions above skip nearly every
    // line.
    EXPECT_GT(checkedRegisters, 15);
    EXPECT_GT(checkedBits, 5);
    EXPECT_GT(checkedTargets, 5);
}

INSTANTIATE_TEST_SUITE_P(Programs, ListGpasm,
                         ::testing::Values(Program{"list877", "16f877"}, Program{"list628", "16f628"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavik
