// Cross-references against an independent scan of the words: every branch
// with a known target in its target's list, every register access with a
// known cell in that cell's reads or writes, every open access in `maybe` of
// each cell it may reach, and nothing else; on gpasm-built programs of three
// parts and on every-word images.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/xrefs.h"
#include "firmware/read_firmware.h"
#include "parts/parts.h"
#include "support/test_files.h"

namespace tavik {
namespace {

const std::string kData = TAVIK_TEST_DATA;

struct Expected {
    // Keyed by target address. The scan goes up through the addresses, so each list is in
    // ascending order of its source words.
    std::map<int, std::vector<CodeReference>> to;
    // Keyed by the cell's home address, so accesses through different banks to one mirrored cell
    // meet in one entry.
    std::map<int, RegisterReferences> cells;
};

// The scan reads the bits of each word itself: opcode fields by mask, the
// page from PCLATH<4:3>, the bank from RP1:RP0, the cell through ramCell.
Expected scan(const Analysis& analysis) {
    const Part& part = *analysis.part;
    const int n = analysis.size();
    // PCLATH bits that matter for a program of this size: 8192 words give 1FFFh >> 8 = 1Fh, masked
    // to 18h; 2048 words give 07h, masked to 0, so there a branch target is known whatever PCLATH
    // holds.
    const int neededPage = ((n - 1) >> 8) & 0x18;
    Expected e;
    for (int a = 0; a < n; ++a) {
        const AnalysedWord& w = analysis.at(a);
        // Words the analysis did not reach give no references, even when their bits look like a
        // branch.
        if (!w.set || !w.state.reached) continue;
        const unsigned word = w.word;
        const bool call = (word & 0x3800) == 0x2000;
        const bool jump = (word & 0x3800) == 0x2800;
        if ((call || jump) && (w.state.pclathKnown & neededPage) == neededPage) {
            // PCLATH 08h with GOTO 2805h gives 0800h | 005h = 0805h. The last mask wraps the
            // target into the program memory, which works because its size is a power of two: with
            // 1024 words, 2C05h goes to 005h.
            const int target = (((w.state.pclath & neededPage) << 8) | static_cast<int>(word & 0x7FF)) & (n - 1);
            const ReferenceKind kind = call ? ReferenceKind::Call : w.tableEntry ? ReferenceKind::TableEntry : ReferenceKind::Goto;
            e.to[target].push_back({a, kind});
        }
        // The jump is recorded at the table's first entry alone. There is no continue, since the
        // same word may also be a register access that the code below has to count.
        if (w.computedJump && w.tableCount > 0) e.to[w.tableFirst].push_back({a, ReferenceKind::ComputedJump});
        bool reads = false, writes = false;
        if ((word & 0x3F80) == 0x0080 || (word & 0x3F80) == 0x0180) {  // MOVWF, CLRF
            writes = true;
        } else if (word >= 0x0200 && word < 0x1000) {  // byte operations, d in bit 7
            // Bit 7 sends the result back to the register: 0A8Ch, INCF 0Ch,F, is a read and a
            // write, while 0A0Ch, INCF 0Ch,W, is a read.
            reads = true;
            writes = (word & 0x80) != 0;
        } else if ((word & 0x3000) == 0x1000) {  // BCF, BSF write; BTFSC, BTFSS read
            // Bit 11 separates the two pairs. BCF and BSF count as writes alone, although the chip
            // reads the register to change one bit.
            writes = (word & 0x0800) == 0;
            reads = !writes;
        } else {
            continue;
        }
        // Sets, because several banks may lead to the same home address and must then count as one
        // cell.
        std::set<int> cells, unimplemented;
        for (int bank = 0; bank < part.banks; ++bank) {
            const bool rp0 = (bank & 1) != 0, rp1 = (bank & 2) != 0;
            // A bank is ruled out when a known bank bit contradicts it; an unknown bit leaves both
            // of its values possible.
            if ((w.state.statusKnown & kRp0) != 0 && ((w.state.status & kRp0) != 0) != rp0) continue;
            // RP1 selects nothing on a part with two banks, so its value must not rule a bank out
            // there.
            if (part.banks == 4 && (w.state.statusKnown & kRp1) != 0 && ((w.state.status & kRp1) != 0) != rp1) continue;
            const RamCell cell = ramCell(part, bank * 0x80 + static_cast<int>(word & 0x7F));
            (cell.kind == RamKind::Unimplemented ? unimplemented : cells).insert(cell.home);
        }
        // Unimplemented addresses give way to real cells, yet the access stays uncertain: one real
        // cell left after such a drop still goes to maybe, not to reads or writes.
        const bool dropped = !cells.empty() && !unimplemented.empty();
        // When no bank leads to a real cell, the unimplemented addresses are kept, so the access
        // is not lost.
        if (cells.empty()) cells = unimplemented;
        for (const int home : cells) {
            RegisterReferences& r = e.cells[home];
            r.address = home;
            if (cells.size() > 1 || dropped) {
                r.maybe.push_back(a);
            } else {
                if (reads) r.reads.push_back(a);
                if (writes) r.writes.push_back(a);
            }
        }
    }
    return e;
}

// Runs crossReferences and the scan on one analysis and compares them in both directions.
void expectSameAsScan(const Analysis& analysis) {
    const CrossReferences x = crossReferences(analysis);
    const Expected e = scan(analysis);
    for (int a = 0; a < analysis.size(); ++a) {
        const std::span<const CodeReference> got = x.to(a);
        const auto it = e.to.find(a);
        const std::vector<CodeReference> want = it == e.to.end() ? std::vector<CodeReference>{} : it->second;
        // An assertion, so that one error stops the comparison instead of printing a failure for
        // thousands of words.
        ASSERT_EQ(std::vector<CodeReference>(got.begin(), got.end()), want) << "word " << std::hex << a;
    }
    // With equal counts, finding each returned address among the expected ones also proves that
    // none is missing; at() throws for an address the scan does not have.
    ASSERT_EQ(x.registers().size(), e.cells.size());
    for (const RegisterReferences& r : x.registers()) {
        const RegisterReferences& want = e.cells.at(r.address);
        EXPECT_EQ(r.reads, want.reads) << "cell " << std::hex << r.address;
        EXPECT_EQ(r.writes, want.writes) << "cell " << std::hex << r.address;
        EXPECT_EQ(r.maybe, want.maybe) << "cell " << std::hex << r.address;
        // Compares addresses: the lookup has to return the element of registers() itself, not an
        // equal copy.
        EXPECT_EQ(x.registerAt(r.address), &r);
    }
    // Only the branches: the same references to each word, no register's.
    const CrossReferences branches = crossReferences(analysis, ReferenceScope::Branches);
    EXPECT_TRUE(branches.registers().empty());
    for (int a = 0; a < analysis.size(); ++a) {
        const std::span<const CodeReference> got = branches.to(a);
        const std::span<const CodeReference> all = x.to(a);
        ASSERT_EQ(std::vector<CodeReference>(got.begin(), got.end()), std::vector<CodeReference>(all.begin(), all.end()))
            << "word " << std::hex << a;
    }
}

struct Case {
    const char* hex;
    const char* device;
};

class XrefsMatchTheScan : public ::testing::TestWithParam<Case> {};

TEST_P(XrefsMatchTheScan, GpasmBuiltPrograms) {
    const Part& part = *findPart(GetParam().device);
    ByteSource input(kData + "/" + GetParam().hex);
    DiagnosticList diagnostics;
    const Analysis analysis = analyse(readFirmware(input, &part, diagnostics), part);
    expectSameAsScan(analysis);
    const CrossReferences x = crossReferences(analysis);
    std::size_t branches = 0, accesses = 0;
    for (int a = 0; a < analysis.size(); ++a) branches += x.to(a).size();
    for (const RegisterReferences& r : x.registers()) accesses += r.reads.size() + r.writes.size();
    // Two empty results would agree as well, so each program must yield some branches and some
    // certain accesses.
    EXPECT_GT(branches, 3u);
    EXPECT_GT(accesses, 3u);
}

INSTANTIATE_TEST_SUITE_P(Programs, XrefsMatchTheScan,
                         ::testing::Values(Case{"list628.hex", "16f628"}, Case{"list877.hex", "16f877"},
                                           Case{"logger877.hex", "16f877"}, Case{"serial628.hex", "16f628"},
                                           Case{"uart_echo628.hex", "16f628"}, Case{"crossing84.hex", "16f84"}));

// Every word value once, on each of the three bank layouts: no access or
// branch the scan finds is missing, and none is added.
TEST(Xrefs, EveryWordValueOnEachBankLayout) {
    for (const char* device : {"16f84", "16f628", "16f877"}) {
        SCOPED_TRACE(device);
        const Part& part = *findPart(device);
        std::string hex;
        // Each turn writes one Intel HEX record of eight words, 16 data bytes.
        for (int base = 0; base < part.programWords; base += 8) {
            char line[64];
            // The checksum covers the byte count, both address bytes and the data; the type is 00
            // and adds nothing. Addresses count bytes, so word 0008h is written as 0010h. The
            // largest, 3FF0h, fits four digits and needs no extended address record.
            int sum = 16 + ((base * 2) >> 8) + ((base * 2) & 0xFF);
            std::string data;
            for (int i = 0; i < 8; ++i) {
                // The multiplier is odd, so no value repeats within the program, and neighbours
                // differ widely: words 0 to 3 are 0000h, 1EEFh, 3DDEh and 1CCDh.
                const unsigned word = static_cast<unsigned>((base + i) * 7919) & 0x3FFF;
                char bytes[8];
                // The low byte comes first in the record: 1EEFh is written as EF1E.
                std::snprintf(bytes, sizeof bytes, "%02X%02X", word & 0xFF, word >> 8);
                data += bytes;
                sum += static_cast<int>((word & 0xFF) + (word >> 8));
            }
            std::snprintf(line, sizeof line, ":10%04X00", base * 2);
            char check[8];
            // Two's complement of the sum. The outer mask is for a sum ending in 00, where 100h -
            // 0 would otherwise print three digits.
            std::snprintf(check, sizeof check, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
            hex += line + data + check;
        }
        ByteSource input = ByteSource::fromText(hex + ":00000001FF\n");
        DiagnosticList diagnostics;
        const Analysis analysis = analyse(readFirmware(input, &part, diagnostics), part);
        // A mistake in the records built above would show here as a diagnostic, before it could be
        // taken for a fault of the references.
        ASSERT_TRUE(diagnostics.items.empty());
        expectSameAsScan(analysis);
    }
}

TEST(Xrefs, SummaryOfALabelLine) {
    using K = ReferenceKind;
    struct Row {
        std::vector<CodeReference> refs;
        const char* text;
    };
    // "called" needs every reference to be a call; one goto among them turns the line into
    // "reached". Five addresses are still listed in full, while seven are cut to four and a count,
    // 7 - 4 = 3 more.
    const std::vector<Row> rows{
        {{}, ""},
        {{{0x12, K::Call}}, "called from 0012h"},
        {{{0x12, K::Call}, {0x15, K::Call}}, "called from 0012h and 0015h"},
        {{{0x12, K::Goto}, {0x15, K::Call}}, "reached from 0012h and 0015h"},
        {{{0x48, K::ComputedJump}}, "reached from 0048h"},
        {{{1, K::Call}, {2, K::Call}, {3, K::Call}, {4, K::Call}, {5, K::Call}}, "called from 0001h, 0002h, 0003h, 0004h and 0005h"},
        {{{1, K::Call}, {2, K::Call}, {3, K::Call}, {4, K::Call}, {5, K::Call}, {6, K::Call}, {0x1FFF, K::Call}},
         "called from 0001h, 0002h, 0003h, 0004h and 3 more"},
    };
    for (const Row& row : rows) EXPECT_EQ(referenceSummary(row.refs), row.text);
}

}  // namespace
}  // namespace tavik
