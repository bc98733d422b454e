// The decoder against gputils' disassembler: every 14-bit word, decoded by
// both, must agree in mnemonic and operand numbers, apart from a few known
// classes of words where this toolkit decides otherwise. Skipped when gpdasm
// is not installed.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/decode_word.h"
#include "disasm/messages.h"
#include "disasm/profiles/f84.h"
#include "disasm/profiles/f877.h"
#include "support/test_files.h"

namespace tavik {
namespace {

constexpr int kWordsPerFile = 0x2000;  // the program memory of a PIC16F877

// An INHX8M file holding the words first .. first + 1FFFh at addresses 0 to 1FFFh.
std::string hexFileOfWords(int first) {
    // Each pass of the loop writes one data record of 16 bytes, that is eight words. The highest
    // byte address is 3FF0h, which fits the record's four digits, so no extended address record is
    // needed.
    std::string text;
    char line[64];
    for (int address = 0; address < kWordsPerFile; address += 8) {
        const int byteAddress = address * 2;
        // The checksum covers the byte count, both address bytes and the data; the record type is
        // 00 and adds nothing.
        int sum = 16 + (byteAddress >> 8) + (byteAddress & 0xFF);
        std::snprintf(line, sizeof line, ":10%04X00", byteAddress);
        text += line;
        for (int i = 0; i < 8; ++i) {
            const int word = first + address + i;
            // Low byte first: word 2814h is written as 1428.
            std::snprintf(line, sizeof line, "%02X%02X", word & 0xFF, word >> 8);
            text += line;
            sum += (word & 0xFF) + (word >> 8);
        }
        // Two's complement of the sum. With first = 0 the first record adds up to 16 + 28 = 44
        // (2Ch) and ends in D4. The outer mask turns 256 into 00 when the sum's low byte is 0.
        std::snprintf(line, sizeof line, "%02X\n", (256 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\n";
}

// The common form both decoders are brought into; operands are plain numbers, so spelling and
// padding do not count.
struct Disassembly {
    std::string mnemonic;   // lower case; "" for a word that is no instruction
    std::vector<int> operands;
};

// gpdasm's lines read "0012:  2814  goto    0x0014"; "dw" marks a word
// that it knows no instruction for.
std::map<int, Disassembly> runGpdasm(const std::string& processor, const std::string& hexPath) {
    std::map<int, Disassembly> lines;
    const std::string command = std::string(TAVIK_GPDASM) + " -p " + processor + " '" + hexPath + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    // An empty map is enough to report this: the caller's count of the words then fails.
    if (pipe == nullptr) return lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::istringstream line(buffer);
        std::string address;
        std::string word;
        Disassembly d;
        if (!(line >> address >> word >> d.mnemonic)) continue;
        // Operands are split at commas; base 0 lets stoi read 0x0014 as hexadecimal, giving 20.
        std::string operand;
        while (std::getline(line >> std::ws, operand, ',')) d.operands.push_back(std::stoi(operand, nullptr, 0));
        // What follows dw is no operand, so the whole entry is emptied to equal what ours()
        // returns for such a word.
        if (d.mnemonic == "dw") d = {};
        // Keyed by the word, not the address: both files use addresses 0 to 1FFFh, but address 0
        // of the second holds word 2000h, so the two results merge without clashes.
        lines[std::stoi(word, nullptr, 16)] = d;
    }
    ::pclose(pipe);
    return lines;
}

Disassembly ours(int word, const DeviceProfile& profile) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", word);
    const DecodedInstruction instruction = decodeWord(text, profile);
    Disassembly d;
    if (instruction.mnemonic == kNoSuchInstructionText) return d;
    for (const char c : instruction.mnemonic) {
        if (c != ' ') d.mnemonic += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A negative value means there is no number to compare; 0 is a real operand and is kept.
    if (instruction.operandValue >= 0) d.operands.push_back(instruction.operandValue);
    // The destination letter becomes a number, W 0 and f 1. Other text is taken as a single digit,
    // so "5" gives 5.
    if (instruction.second == "W" || instruction.second == "f") {
        d.operands.push_back(instruction.second == "f" ? 1 : 0);
    } else if (!instruction.second.empty()) {
        d.operands.push_back(instruction.second[0] - '0');
    }
    return d;
}

// Why the two may differ on a word, or "" where they must agree.
std::string differenceClass(int word, const Disassembly& mine, const Disassembly& theirs) {
    if (word >= 0x0100 && word <= 0x017F && mine.mnemonic == "clrw") {
        return "CLRW with any low seven bits (gpdasm: only 0103h, the rest dw)";
    }
    if (word >= 0x0065 && word <= 0x0067 && mine.mnemonic == "tris" && theirs.mnemonic == "tris") {
        return "TRIS names its port (RA, RB, RC, or ??? on devices without port C); gpdasm prints the low seven bits";
    }
    // Word 2C00h, for example, is GOTO 400h, the first target past the limit.
    if ((mine.mnemonic == "call" || mine.mnemonic == "goto") && theirs.mnemonic.empty() &&
        mine.operands.at(0) >= 0x400) {
        return "CALL and GOTO beyond the first 1024 words, which the device has not (gpdasm: dw)";
    }
    // Takes in whatever we reject and gpdasm decodes; the opposite case passes only through the
    // CLRW and the CALL and GOTO classes above.
    if (mine.mnemonic.empty() && !theirs.mnemonic.empty()) {
        return "no instruction here, gpdasm decodes " + theirs.mnemonic;
    }
    return "";
}

void compareWithGpdasm(const std::string& processor, const DeviceProfile& profile) {
    if (std::string(TAVIK_GPDASM).empty()) GTEST_SKIP() << "gpdasm (gputils) is not installed";
    test::TempDir dir;
    std::map<int, Disassembly> theirs;
    for (int first = 0; first < 0x4000; first += kWordsPerFile) {
        const std::string path = dir.file("words" + std::to_string(first) + ".hex");
        test::writeFile(path, hexFileOfWords(first));
        theirs.merge(runGpdasm(processor, path));
    }
    // Without this check, a gpdasm that failed to start would leave nothing to compare and the
    // test would pass.
    ASSERT_EQ(theirs.size(), 0x4000u) << "gpdasm did not list every word";

    std::map<std::string, std::vector<int>> differences;
    int mismatches = 0;
    for (const auto& [word, their] : theirs) {
        const Disassembly mine = ours(word, profile);
        if (mine.mnemonic == their.mnemonic && mine.operands == their.operands) continue;
        const std::string why = differenceClass(word, mine, their);
        // The increment runs only for an empty reason, so it counts the unexplained words; the
        // first 20 are printed, later ones only counted.
        if (why.empty() && ++mismatches <= 20) {
            ADD_FAILURE() << std::hex << "word " << word << ": ours " << mine.mnemonic << ", gpdasm "
                          << their.mnemonic;
        }
        differences[why].push_back(word);
    }
    EXPECT_EQ(mismatches, 0);
    for (const auto& [why, words] : differences) {
        char range[32];
        // The map yields words in ascending order, so front and back are the lowest and highest;
        // words between them need not belong to the class.
        std::snprintf(range, sizeof range, "%04Xh..%04Xh", words.front(), words.back());
        std::printf("[ gpdasm   ] %zu words (%s): %s\n", words.size(), range, why.c_str());
    }
}

TEST(GpdasmOracle, EveryWordOnF84) { compareWithGpdasm("16f84", kF84); }
TEST(GpdasmOracle, EveryWordOnF877) { compareWithGpdasm("16f877", kF877); }

}  // namespace
}  // namespace tavik
