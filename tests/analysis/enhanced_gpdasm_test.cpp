// The enhanced core's decoder against gputils' disassembler: all 16 384 words
// decoded by both must agree in mnemonic and operands, apart from a written
// list of deliberate differences. Skipped when gpdasm is not installed.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/enhanced_instruction.h"
#include "support/test_files.h"

namespace tavik {
namespace {

// An INHX32 file holding every word 0000h-3FFFh at its own address.
std::string hexFileOfEveryWord() {
    // One extended linear address record with an upper half of 0000h is enough: 4000h words take
    // 8000h bytes, so byte addresses end at 7FFFh and the four address digits of a data record
    // reach them.
    std::string text = ":020000040000FA\n";
    char line[64];
    for (int address = 0; address < 0x4000; address += 8) {
        const int byteAddress = address * 2;
        // The checksum runs over the byte count (16), both address bytes and the data; the record
        // type is 00 and adds nothing.
        int sum = 16 + (byteAddress >> 8) + (byteAddress & 0xFF);
        std::snprintf(line, sizeof line, ":10%04X00", byteAddress);
        text += line;
        for (int word = address; word < address + 8; ++word) {
            // INHX32 stores the low byte of a word first, so 3FFEh is written FE3F.
            std::snprintf(line, sizeof line, "%02X%02X", word & 0xFF, word >> 8);
            text += line;
            sum += (word & 0xFF) + (word >> 8);
        }
        // The two's complement of the sum, so that the whole record adds up to 0 modulo 256. The
        // first record holds words 0 to 7: 16 + 28 = 2Ch, which gives D4. The outer mask turns 256
        // into 00 when the low byte of the sum is 0.
        std::snprintf(line, sizeof line, "%02X\n", (256 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\n";
}

// A gpdasm number: 0x1F, .31, -.1 or 31.
long number(std::string text) {
    bool negative = false;
    // The sign comes off before the base is chosen, because it stands in front of the prefix:
    // "-.1" becomes ".1", is read as 1 and negated. std::stol throws on a text with no digits, so
    // an empty operand must not get here.
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.erase(0, 1);
    }
    long value = 0;
    if (text.rfind("0x", 0) == 0) {
        value = std::stol(text.substr(2), nullptr, 16);
    } else if (!text.empty() && text[0] == '.') {
        value = std::stol(text.substr(1));
    } else {
        value = std::stol(text);
    }
    return negative ? -value : value;
}

// One operand written the same way by both sides: "5", "++1", "1--", "-1[0]".
std::string operandOf(std::string token) {
    while (!token.empty() && token.back() == ' ') token.pop_back();
    // For "-1[0]" the bracket is at 2, so the offset is "-1" and the FSR number is the one
    // character between the brackets.
    if (const std::size_t bracket = token.find('['); bracket != std::string::npos) {
        return std::to_string(number(token.substr(0, bracket))) + "[" +
               std::to_string(number(token.substr(bracket + 1, token.size() - bracket - 2))) + "]";
    }
    // The steps must be caught before the plain number below, which would lose them without an
    // error: number() reads "--1" as 1, and std::stol stops at the "+" of "1++".
    for (const char* step : {"++", "--"}) {
        if (token.rfind(step, 0) == 0) return step + std::to_string(number(token.substr(2)));
        if (token.size() > 2 && token.compare(token.size() - 2, 2, step) == 0) {
            return std::to_string(number(token.substr(0, token.size() - 2))) + step;
        }
    }
    return std::to_string(number(token));
}

// Both decoders are brought to this form, so the defaulted comparison checks the mnemonic, the
// number of operands, their order and their text.
struct Decoded {
    std::string mnemonic;  // lower case; "" for a word that is no instruction
    std::vector<std::string> operands;
    bool operator==(const Decoded&) const = default;
};

// Lists the hex file with gpdasm and keys the result by the opcode column. In this file a word
// equals its address, so the key also tells where the word stood, which relative branches depend
// on.
std::map<int, Decoded> runGpdasm(const std::string& hexPath) {
    std::map<int, Decoded> lines;
    const std::string command = std::string(TAVIK_GPDASM) + " -p 16f1938 '" + hexPath + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    // An empty map is no silent pass: the caller asserts the number of words.
    if (pipe == nullptr) return lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::istringstream line(buffer);
        std::string address, word;
        Decoded d;
        // Lines with fewer than three fields, such as blank ones, carry no instruction and are
        // passed over.
        if (!(line >> address >> word >> d.mnemonic)) continue;
        std::string operand;
        // std::ws drops the blanks before an operand, and on a line without operands it also eats
        // the newline, so the loop ends at once.
        while (std::getline(line >> std::ws, operand, ',')) {
            if (!operand.empty() && operand.back() == '\n') operand.pop_back();
            d.operands.push_back(operandOf(operand));
        }
        // Here gpdasm gives the FSR as the register address of its low byte, 4 for FSR0L and 6 for
        // FSR1L, while our decoder gives 0 or 1. Another value becomes "?", which equals nothing
        // of ours and so shows up as a difference.
        if (d.mnemonic == "addfsr") d.operands[0] = d.operands[0] == "4" ? "0" : d.operands[0] == "6" ? "1" : "?";
        // A word gpdasm lists as data must lose its operand too, to equal the empty result ours()
        // gives for an invalid word.
        if (d.mnemonic == "dw") d = {};
        lines[std::stoi(word, nullptr, 16)] = d;
    }
    ::pclose(pipe);
    return lines;
}

// Our decoding of a word standing at its own address, in the same terms.
Decoded ours(int word) {
    const Instruction in = decodeEnhancedInstruction(static_cast<std::uint16_t>(word));
    Decoded d;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    for (const char c : in.row->mnemonic) d.mnemonic += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto add = [&](long value) { d.operands.push_back(std::to_string(value)); };
    // The operands are pushed in the order gpdasm prints them, since the vectors are compared
    // position by position.
    switch (in.kind()) {
    case OperandKind::None:
    case OperandKind::Invalid: break;
    case OperandKind::File: add(in.file); break;
    case OperandKind::FileDest: add(in.file); add(in.toFile ? 1 : 0); break;
    case OperandKind::FileBit: add(in.file); add(in.bit); break;
    case OperandKind::Literal: add(in.literal); break;
    case OperandKind::Address: add(in.address); break;
    case OperandKind::Tris: add(word & 0x7F); break;  // gpdasm prints the low seven bits
    case OperandKind::FsrIncrement: {
        const std::string n = std::to_string(in.fsr);
        const char* forms[] = {"++", "--"};
        // Modes 0 and 1 step before the access, 2 and 3 after it: 0017h has FSR 1 and mode 3, so
        // forms[1] follows the number and gives "1--".
        d.operands.push_back(in.mode < 2 ? forms[in.mode] + n : n + forms[in.mode - 2]);
        break;
    }
    case OperandKind::FsrOffset: d.operands.push_back(std::to_string(in.offset) + "[" + std::to_string(in.fsr) + "]"); break;
    case OperandKind::FsrLiteral: add(in.fsr); add(in.offset); break;
    case OperandKind::Bank:
    case OperandKind::Page: add(in.offset); break;
    // The branch is compared by its absolute target, with the word doubling as its address: 33FFh
    // has k = -1 and goes to 33FFh + 1 - 1, itself.
    case OperandKind::Relative: add(braTarget(word, in)); break;
    }
    return d;
}

// The deliberate differences: why the two may differ on a word, "" where they must agree.
std::string differenceClass(int word, const Decoded& mine, const Decoded& theirs) {
    // Both sides are tested, not just the word: if either decoder changes its answer, the word
    // drops out of the list and counts as a mismatch.
    if (word == 0x0061 && mine.mnemonic.empty() && theirs.mnemonic == "halt") {
        return "0061h: gpdasm's HALT is a simulator's word, no instruction of the chip (ours: no instruction)";
    }
    if (word >= 0x0100 && word <= 0x0102 && mine.mnemonic == "clrw" && theirs.mnemonic.empty()) {
        return "CLRW is 00 0001 0000 00xx: 0100h-0102h are CLRW too (gpdasm: only 0103h, the rest dw; "
               "listed and written as dw, an alternate encoding)";
    }
    return "";
}

TEST(EnhancedGpdasmOracle, EveryWordOn16F1938) {
    if (std::string(TAVIK_GPDASM).empty()) GTEST_SKIP() << "gpdasm (gputils) is not installed";
    test::TempDir dir;
    const std::string path = dir.file("every_word.hex");
    test::writeFile(path, hexFileOfEveryWord());
    const std::map<int, Decoded> theirs = runGpdasm(path);
    ASSERT_EQ(theirs.size(), 0x4000u) << "gpdasm did not list every word";
    std::map<std::string, std::vector<int>> differences;
    int mismatches = 0;
    for (const auto& [word, their] : theirs) {
        const Decoded mine = ours(word);
        if (mine == their) continue;
        const std::string why = differenceClass(word, mine, their);
        // The count rises for unexplained words only, and past 20 it goes on without printing, so
        // a broad decoder error does not flood the log.
        if (why.empty() && ++mismatches <= 20) {
            std::string a, b;
            for (const auto& o : mine.operands) a += " " + o;
            for (const auto& o : their.operands) b += " " + o;
            ADD_FAILURE() << std::hex << "word " << word << ": ours " << mine.mnemonic << a << ", gpdasm " << their.mnemonic << b;
        }
        // An unexplained word is filed under the empty reason, which adds a class and upsets the
        // count of two below as well.
        differences[why].push_back(word);
    }
    EXPECT_EQ(mismatches, 0);
    // The list of deliberate differences is exactly these words.
    EXPECT_EQ(differences.size(), 2u);
    // 0061h makes one class and 0100h-0102h the other: 1 + 3 = 4 words.
    EXPECT_EQ(differences.begin()->second.size() + std::next(differences.begin())->second.size(), 4u);
    for (const auto& [why, words] : differences) {
        std::printf("[ gpdasm   ] %zu words (%04Xh..%04Xh): %s\n", words.size(), words.front(), words.back(), why.c_str());
    }
}

// The classic table is untouched by the enhanced one: each core decodes its own.
TEST(EnhancedDecoding, ByThePartsCore) {
    struct Row {
        std::uint16_t word;
        const char* classic;
        const char* enhanced;
    };
    // Most of these words mean something else on the other core. 0104h is CLRW only on the classic
    // core, which ignores the low seven bits; the enhanced one accepts just 0100h-0103h.
    const std::vector<Row> rows{
        {0x0001, "", "RESET"},          {0x000A, "", "CALLW"},         {0x000B, "", "BRW"},
        {0x0012, "", "MOVIW"},          {0x0025, "", "MOVLB"},         {0x0104, "CLRW", ""},
        {0x3100, "MOVLW", "ADDFSR"},    {0x31B8, "MOVLW", "MOVLP"},    {0x3200, "MOVLW", "BRA"},
        {0x3500, "RETLW", "LSLF"},      {0x3B00, "", "SUBWFB"},        {0x3D00, "SUBLW", "ADDWFC"},
        {0x3FFF, "ADDLW", "MOVWI"},     {0x0062, "OPTION", "OPTION"},  {0x0066, "TRIS", "TRIS"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(decodeInstruction(row.word, CoreKind::Classic).row->mnemonic, row.classic) << std::hex << row.word;
        EXPECT_EQ(decodeInstruction(row.word, CoreKind::Enhanced).row->mnemonic, row.enhanced) << std::hex << row.word;
    }
    const Instruction movlp = decodeEnhancedInstruction(0x31B8);  // movlp 0x38: page 7 of a 16K-word part
    EXPECT_EQ(movlp.offset, 0x38);
    const Instruction back = decodeEnhancedInstruction(0x33FF);   // bra $ (k = -1)
    EXPECT_EQ(braTarget(0x2345, back), 0x2345);
    // 0010h + 1 - 100h is -EFh, and the program counter has 15 bits, so it wraps to 8000h - EFh =
    // 7F11h, not to the end of the 4000h words.
    EXPECT_EQ(braTarget(0x0010, decodeEnhancedInstruction(0x3300)), 0x7F11);  // k = -256 wraps below 0
    EXPECT_EQ(enhancedFsrOperand(decodeEnhancedInstruction(0x0010)), "++FSR0");
    EXPECT_EQ(enhancedFsrOperand(decodeEnhancedInstruction(0x0017)), "FSR1--");
    EXPECT_EQ(enhancedFsrOperand(decodeEnhancedInstruction(0x3FC3)), "3[FSR1]");
    // The offset is a signed six-bit field: 3Fh is -1, and the bit above it selects FSR1.
    EXPECT_EQ(enhancedFsrOperand(decodeEnhancedInstruction(0x3FFF)), "-1[FSR1]");
    EXPECT_EQ(enhancedFsrOperand(decodeEnhancedInstruction(0x317F)), "FSR1, -1");
    for (int word = 0; word < 0x4000; ++word) {
        const Instruction in = decodeEnhancedInstruction(static_cast<std::uint16_t>(word));
        // CLRW is left out because four words, 0100h-0103h, decode to it and they cannot all be
        // the canonical one.
        if (in.kind() != OperandKind::Invalid && in.kind() != OperandKind::Tris && in.op() != Op::Clrw && in.op() != Op::Nop) {
            EXPECT_TRUE(in.isCanonical()) << std::hex << word;
        }
    }
}

}  // namespace
}  // namespace tavik
