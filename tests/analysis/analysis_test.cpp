// The decoder's table at its edges, and the analysis on small programs: joins of
// bank state, return states, PCLATH unknown at a branch, computed jumps.
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "listing/list_writers.h"
#include "listing/listing_row.h"
#include "parts/parts.h"

namespace tavik {
namespace {

struct DecodeCase {
    std::uint16_t word;
    const char* mnemonic;
    bool canonical;
};

TEST(DecodeInstruction, EdgesOfTheTable) {
    const DecodeCase cases[] = {
        {0x0000, "NOP", true},     {0x0020, "NOP", false},    {0x0060, "NOP", false},   {0x0001, "", false},
        {0x0008, "RETURN", true},  {0x0062, "OPTION", true},  {0x0064, "CLRWDT", true}, {0x0065, "TRIS", false},
        {0x0067, "TRIS", false},   {0x0068, "", false},       {0x007F, "", false},      {0x0080, "MOVWF", true},
        {0x0100, "CLRW", false},   {0x0103, "CLRW", true},    {0x017F, "CLRW", false},  {0x0180, "CLRF", true},
        {0x1FFF, "BTFSS", true},   {0x2000, "CALL", true},    {0x2FFF, "GOTO", true},   {0x30FF, "MOVLW", true},
        {0x3100, "MOVLW", false},  {0x34FF, "RETLW", true},   {0x37FF, "RETLW", false}, {0x3B00, "", false},
        {0x3CFF, "SUBLW", true},   {0x3D00, "SUBLW", false},  {0x3EFF, "ADDLW", true},  {0x3FFF, "ADDLW", false},
    };
    for (const DecodeCase& c : cases) {
        const Instruction in = decodeInstruction(c.word);
        EXPECT_EQ(in.row->mnemonic, c.mnemonic) << std::hex << c.word;
        EXPECT_EQ(in.isCanonical(), c.canonical) << std::hex << c.word;
    }
    for (int word = 0; word <= 0x3FFF; ++word) {
        const OpcodeRow& row = *decodeInstruction(static_cast<std::uint16_t>(word)).row;
        ASSERT_TRUE(row.first <= word && word <= row.last) << std::hex << word;
    }
    const Instruction bsf = decodeInstruction(0x1683);
    EXPECT_EQ(bsf.file, 0x03);
    EXPECT_EQ(bsf.bit, 5);
    EXPECT_EQ(decodeInstruction(0x2FFF).address, 0x7FF);
    EXPECT_TRUE(decodeInstruction(0x0782).toFile);
}

Firmware program(std::initializer_list<std::pair<int, std::uint16_t>> words) {
    Firmware firmware;
    for (const auto& [address, value] : words) firmware.program[static_cast<std::size_t>(address)] = {value, 1};
    return firmware;
}

ListingRow rowAt(const Analysis& analysis, int address) {
    ListingRow row;
    fillListingRow(analysis, address, row);
    return row;
}

const Part& f877() { return *findPart("16f877"); }

TEST(Analyse, PathsThatDisagreeOnTheBankGiveCandidates) {
    const Analysis a = analyse(program({{0, 0x1805},     // btfsc PORTA, 0
                                        {1, 0x1683},     // bsf STATUS, RP0
                                        {2, 0x0186},     // clrf 0x06: bank 0 or 1
                                        {3, 0x0083},     // movwf STATUS (W unknown)
                                        {4, 0x00F0},     // movwf 0x70: shared RAM, any bank
                                        {5, 0x0186},     // clrf 0x06: any bank
                                        {6, 0x2806}}),   // goto $
                               f877());
    const ListingRow two = rowAt(a, 2);
    EXPECT_EQ(two.registerName, "");
    EXPECT_EQ(two.registerAddress, -1);
    EXPECT_EQ(two.candidateCount, 2);
    EXPECT_EQ(two.operands, "0x06");
    EXPECT_EQ(two.comment, "PORTB or TRISB (bank 0/1)");
    EXPECT_EQ(rowAt(a, 3).registerName, "STATUS");
    EXPECT_EQ(rowAt(a, 4).registerAddress, 0x70);
    EXPECT_EQ(rowAt(a, 4).candidateCount, 1);
    EXPECT_EQ(rowAt(a, 5).comment, "PORTB or TRISB (bank unknown)");
    EXPECT_EQ(rowAt(a, 6).label, "lbl_0006");
}

TEST(Analyse, TheStateAfterACallIsWhatTheRoutineReturnsWith) {
    const Analysis a = analyse(program({{0x00, 0x2010},     // call 0x10
                                        {0x01, 0x0186},     // clrf 0x06: TRISB, as the routine left bank 1
                                        {0x02, 0x3060},     // movlw 0x60
                                        {0x03, 0x2805},     // goto 5
                                        {0x05, 0x0083},     // movwf STATUS: bank 3
                                        {0x06, 0x018D},     // clrf 0x0D: EECON2 (18Dh)
                                        {0x07, 0x2807},     // goto $
                                        {0x10, 0x1683},     // bsf STATUS, RP0
                                        {0x11, 0x1C05},     // btfss TRISA, TRISA0
                                        {0x12, 0x0008},     // return
                                        {0x13, 0x0008}}),   // return
                               f877());
    EXPECT_EQ(rowAt(a, 1).registerName, "TRISB");
    EXPECT_EQ(rowAt(a, 1).registerAddress, 0x86);
    EXPECT_EQ(rowAt(a, 6).registerName, "EECON2");
    EXPECT_EQ(rowAt(a, 6).registerAddress, 0x18D);
    EXPECT_EQ(rowAt(a, 0x11).operands, "TRISA, TRISA0");
    EXPECT_EQ(rowAt(a, 0x10).label, "sub_0010");
}

TEST(Analyse, PclathUnknownAtABranchIsSaidNotGuessed) {
    // movf 0x20, w; movwf PCLATH; goto 0x010
    const auto base = {std::pair<int, std::uint16_t>{0, 0x0820}, {1, 0x008A}, {2, 0x2810}};
    Firmware none = program(base);
    const ListingRow unknown = rowAt(analyse(none, f877()), 2);
    EXPECT_EQ(unknown.target, -1);
    EXPECT_EQ(unknown.operands, "0x010");
    EXPECT_EQ(unknown.comment, "PCLATH<4:3> unknown here: 0010h, 0810h, 1010h or 1810h");

    Firmware two = program(base);
    two.program[0x010] = {0x0008, 1};
    two.program[0x810] = {0x0008, 1};
    EXPECT_EQ(rowAt(analyse(two, f877()), 2).target, -1);

    Firmware one = program(base);
    one.program[0x810] = {0x0008, 1};
    const Analysis a = analyse(one, f877());
    EXPECT_EQ(rowAt(a, 2).target, 0x810);
    EXPECT_EQ(rowAt(a, 2).operands, "lbl_0810");
    // A part of one page needs no PCLATH.
    EXPECT_EQ(rowAt(analyse(none, *findPart("16f628")), 2).target, 0x010);
}

TEST(Analyse, ComputedJumpsAndTheInterruptVector) {
    const Analysis a = analyse(program({{0, 0x2805},     // goto 5
                                        {4, 0x0186},     // clrf 0x06 at the interrupt vector: bank unknown
                                        {5, 0x0782},     // addwf PCL, f: no table behind
                                        {6, 0x0186}}),   // clrf 0x06: not reached
                               f877());
    EXPECT_EQ(rowAt(a, 4).label, "interrupt_vector");
    EXPECT_EQ(rowAt(a, 4).candidateCount, 2);
    EXPECT_TRUE(a.at(5).computedJump);
    EXPECT_EQ(rowAt(a, 5).comment, "computed jump (write to PCL)");
    EXPECT_FALSE(a.at(6).state.reached);
}

TEST(Analyse, AnyWordsOnEveryPartAreListedInEveryFormat) {
    // Words of every kind (pseudo-random, so jumps, calls, tables and bank
    // writes land anywhere), with gaps: the analysis ends and names within
    // the part's tables.
    Firmware firmware;
    std::uint32_t seed = 12345;
    for (int a = 0; a < Firmware::kMaxProgramWords; ++a) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 28) != 0) firmware.program[static_cast<std::size_t>(a)] = {static_cast<std::uint16_t>((seed >> 8) & 0x3FFF), 1};
    }
    const std::vector<Diagnostic> none;
    for (const Part* part : kParts) {
        const Analysis analysis = analyse(firmware, *part);
        ASSERT_EQ(analysis.size(), part->programWords);
        for (int a = 0; a < analysis.size(); ++a) {
            const AnalysedWord& w = analysis.at(a);
            if (w.target >= 0) {
                EXPECT_LT(w.target, part->programWords);
            }
            if (w.in.hasFile() && w.state.reached) {
                const RegisterUse& use = analysis.registerUse(a);
                EXPECT_GE(use.count, 1);
                EXPECT_EQ(use.bankMask & ~((1u << part->banks) - 1), 0u);
            }
        }
        for (const ListingFormat& format : kListingFormats) {
            StringSink out;
            format.write(ListingInput{"x.hex", firmware, analysis, none}, out);
            EXPECT_GT(out.text.size(), static_cast<std::size_t>(part->programWords)) << part->key << format.name;
        }
    }
}

}  // namespace
}  // namespace tavik
