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
#include "support/core_sim.h"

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

    // Only one page holds code there: a guess, named but neither a target nor followed.
    Firmware one = program(base);
    one.program[0x810] = {0x0008, 1};
    const Analysis a = analyse(one, f877());
    EXPECT_EQ(rowAt(a, 2).target, -1);
    EXPECT_EQ(rowAt(a, 2).targetGuess, 0x810);
    EXPECT_EQ(rowAt(a, 2).operands, "lbl_0810");
    EXPECT_EQ(rowAt(a, 2).comment, "PCLATH<4:3> unknown; guess 0810h, the only page with code there");
    EXPECT_FALSE(a.at(0x810).state.reached);
    // A part of one page needs no PCLATH.
    EXPECT_EQ(rowAt(analyse(none, *findPart("16f628")), 2).target, 0x010);
}

TEST(Analyse, ComputedJumpsAndTheInterruptVector) {
    const auto base = {std::pair<int, std::uint16_t>{0, 0x2805},  // goto 5
                       {4, 0x0186},                               // clrf 0x06 at the interrupt vector
                       {5, 0x0782},                               // addwf PCL, f: no table behind
                       {6, 0x0186}};                              // clrf 0x06: not reached
    // No RETFIE and no write that sets GIE: 0004h is ordinary (here unreached) code.
    const Analysis plain = analyse(program(base), f877());
    EXPECT_EQ(rowAt(plain, 4).label, "");
    EXPECT_FALSE(plain.at(4).state.reached);
    EXPECT_TRUE(plain.at(5).computedJump);
    EXPECT_EQ(rowAt(plain, 5).comment, "computed jump (write to PCL)");
    EXPECT_FALSE(plain.at(6).state.reached);

    // A RETFIE anywhere, or a reached write that can set GIE: an entry, in
    // the state every word of the main flow agrees on.
    Firmware retfie = program(base);
    retfie.program[0x10] = {0x0009, 1};
    Firmware gie = program(base);
    gie.program[0] = {0x178B, 1};  // bsf INTCON, GIE
    gie.program[1] = {0x1683, 1};  // bsf STATUS, RP0
    gie.program[2] = {0x2805, 1};
    Firmware cleared = program(base);
    cleared.program[0] = {0x138B, 1};  // bcf INTCON, GIE
    cleared.program[1] = {0x2805, 1};
    const Analysis bank0 = analyse(retfie, f877());
    EXPECT_EQ(rowAt(bank0, 4).label, "interrupt_vector");
    EXPECT_TRUE(bank0.at(4).state.reached);
    EXPECT_EQ(rowAt(bank0, 4).registerName, "PORTB");  // the main flow stays in bank 0
    const Analysis banks = analyse(gie, f877());
    EXPECT_EQ(rowAt(banks, 4).label, "interrupt_vector");
    EXPECT_EQ(rowAt(banks, 4).comment, "PORTB or TRISB (bank 0/1)");
    EXPECT_EQ(rowAt(analyse(cleared, f877()), 4).label, "");
}

TEST(Analyse, RoutineSummariesKeepEachCallersState) {
    // Two callers in banks 0 and 1 of a routine that calls itself and
    // returns W through RETLW; each keeps its bank, both know W.
    const Analysis a = analyse(program({{0x00, 0x1683},     // bsf STATUS, RP0
                                        {0x01, 0x2010},     // call 0x10
                                        {0x02, 0x0186},     // clrf 0x06: TRISB
                                        {0x03, 0x1283},     // bcf STATUS, RP0
                                        {0x04, 0x2010},     // call 0x10
                                        {0x05, 0x0186},     // clrf 0x06: PORTB
                                        {0x06, 0x0083},     // movwf STATUS: W is 60h, bank 3
                                        {0x07, 0x018D},     // clrf 0x0D: EECON2
                                        {0x08, 0x2808},     // goto $
                                        {0x10, 0x0BA0},     // decfsz 0x20, f
                                        {0x11, 0x2010},     // call 0x10 (itself)
                                        {0x12, 0x3460}}),   // retlw 0x60
                               f877());
    EXPECT_EQ(rowAt(a, 2).registerName, "TRISB");
    EXPECT_EQ(rowAt(a, 5).registerName, "PORTB");
    EXPECT_EQ(rowAt(a, 7).registerName, "EECON2");
    EXPECT_EQ(a.at(0x10).state.statusKnown & kRp0, 0);  // called from both banks
}

TEST(Analyse, ClaimsFollowIndirectWritesAndPclathArithmetic) {
    // movlw STATUS / movwf FSR / bsf INDF, RP0 / movwf 0x06: TRISB.
    const Analysis indf = analyse(program({{0, 0x3003}, {1, 0x0084}, {2, 0x1680}, {3, 0x0086}, {4, 0x2804}}), f877());
    EXPECT_EQ(rowAt(indf, 3).registerName, "TRISB");
    // PCLATH set through INDF: movlw PCLATH / movwf FSR / movlw 08h / movwf INDF / call 0x010.
    Firmware through = program({{0, 0x300A}, {1, 0x0084}, {2, 0x3008}, {3, 0x0080}, {4, 0x2010}, {5, 0x2805}});
    through.program[0x010] = {0x0008, 1};
    through.program[0x810] = {0x0008, 1};
    EXPECT_EQ(rowAt(analyse(through, f877()), 4).target, 0x810);
    // A write through INDF where FSR is not known may change the bank bits.
    const Analysis unknown = analyse(program({{0, 0x1683},     // bsf STATUS, RP0
                                              {1, 0x0820},     // movf 0xA0, w: general RAM
                                              {2, 0x0084},     // movwf FSR
                                              {3, 0x0180},     // clrf INDF
                                              {4, 0x0186},     // clrf 0x06: bank unknown now
                                              {5, 0x2805}}),
                                     f877());
    EXPECT_EQ(rowAt(unknown, 4).candidateCount, 2);
    // INCF PCLATH of a known PCLATH stays known: movlw 07h / movwf PCLATH / incf PCLATH, f / goto 0x010.
    Firmware incf = program({{0, 0x3007}, {1, 0x008A}, {2, 0x0A8A}, {3, 0x2810}});
    incf.program[0x010] = {0x0008, 1};
    incf.program[0x810] = {0x2810, 1};
    const Analysis pclath = analyse(incf, f877());
    EXPECT_EQ(rowAt(pclath, 3).target, 0x810);
    EXPECT_TRUE(pclath.at(0x810).state.reached);
    // CCS's start: movf STATUS, w / andlw 1Fh / movwf STATUS clears IRP, RP1, RP0 whatever W held.
    const Analysis bits = analyse(program({{0, 0x0820}, {1, 0x0083}, {2, 0x0803}, {3, 0x391F}, {4, 0x0083},
                                           {5, 0x0186}, {6, 0x2806}}),
                                  f877());
    EXPECT_EQ(rowAt(bits, 5).registerName, "PORTB");
    EXPECT_EQ(bits.at(5).state.statusKnown, kBankBits);
}

TEST(Analyse, AWriteThroughAnUnknownFsrChangesOnlyWhatItCan) {
    // goto 0x10, retfie at the interrupt vector (OP may set GIE) / bsf STATUS, RP0 (bank 1) /
    // movf 0xA0, w / movwf FSR (FSR unknown) / OP INDF / clrf 0x06: the bank bits known at
    // 0x06 if FSR held 03h (STATUS) before OP.
    struct Case {
        std::uint16_t op;
        bool sleepInImage;  // a SLEEP anywhere: PD may be 0, so DECF STATUS may borrow into RP0
        std::uint8_t known;
    };
    static constexpr Case kCases[] = {
        {0x1400, false, kBankBits},     // bsf INDF, 0: STATUS<0> only
        {0x0880, false, kBankBits},     // movf INDF, f: the same value back
        {0x0380, false, kBankBits},     // decf INDF, f: PD is 1, no borrow reaches RP0
        {0x0380, true, kIrp | kRp1},    // the same with a SLEEP in the image: RP0 1 stops the borrow
        {0x0A80, false, kIrp},          // incf INDF, f: a carry may pass RP0 into RP1 (0), not past it
        {0x0180, false, kIrp | kRp1},   // clrf INDF: IRP and RP1 are 0 either way
    };
    for (const Case& c : kCases) {
        Firmware firmware = program({{0, 0x2810}, {4, 0x0009}, {0x10, 0x1683}, {0x11, 0x0820}, {0x12, 0x0084}, {0x13, c.op},
                                     {0x14, 0x0186}, {0x15, 0x2815}});
        if (c.sleepInImage) firmware.program[0x100] = {0x0063, 1};
        const Analysis analysis = analyse(firmware, f877());
        EXPECT_EQ(analysis.at(0x14).state.statusKnown, c.known) << std::hex << c.op << " " << c.sleepInImage;
        EXPECT_EQ(analysis.at(0x14).state.status & c.known, kRp0 & c.known) << std::hex << c.op;
        EXPECT_EQ(test::checkClaims(firmware, f877(), analysis, 200, 7, nullptr), "") << std::hex << c.op;
    }
}

TEST(Analyse, TablesEndAtTheBlockAndUnreachedCodeIsRead) {
    // addwf PCL, f at 00FDh, RETLW from 00FEh to 0101h: the chip does not
    // carry into PCLATH, so the table ends at 00FFh.
    Firmware crossing = program({{0, 0x28FD}});
    crossing.program[0xFD] = {0x0782, 1};
    for (int a = 0xFE; a <= 0x101; ++a) crossing.program[static_cast<std::size_t>(a)] = {0x3400, 1};
    const Analysis a = analyse(crossing, f877());
    EXPECT_EQ(a.at(0xFD).tableCount, 2);
    EXPECT_TRUE(a.at(0xFD).tableCut);
    EXPECT_EQ(rowAt(a, 0xFD).comment, "computed jump into the table of 2 RETLW below; entries from 0100h on need "
                                      "PCLATH's low bits (no carry into PCLATH)");
    EXPECT_TRUE(a.at(0xFF).state.reached);
    EXPECT_FALSE(a.at(0x100).state.reached);

    // Words no path reaches are read from an unknown state: straight-line settings count.
    const Analysis u = analyse(program({{0, 0x2800},     // goto $
                                        {1, 0x1683},     // bsf STATUS, RP0 (unreached)
                                        {2, 0x0186},     // clrf 0x06: TRISB
                                        {3, 0x0008}}),   // return
                               f877());
    EXPECT_FALSE(u.at(2).state.reached);
    EXPECT_EQ(rowAt(u, 2).registerName, "TRISB");
    EXPECT_FALSE(rowAt(u, 2).reached);

    // A run of RETLW holding text is a table even where no jump reaches it; a
    // run of numbers is not.
    Firmware text = program({{0, 0x2800}});
    const char hello[] = "Hello";
    for (int i = 0; i < 6; ++i) text.program[static_cast<std::size_t>(0x10 + i)] = {static_cast<std::uint16_t>(0x3400 | static_cast<std::uint8_t>(hello[i])), 1};
    for (int i = 0; i < 6; ++i) text.program[static_cast<std::size_t>(0x20 + i)] = {static_cast<std::uint16_t>(0x3400 | (i * 40)), 1};
    const Analysis t = analyse(text, f877());
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(t.at(0x10 + i).tableEntry) << i;
        EXPECT_FALSE(t.at(0x20 + i).tableEntry) << i;
    }
}

TEST(Analyse, OnlyRealCellsAreCandidatesAndCsvTokensHoldNoSpace) {
    // RP0 clear, RP1 unknown: 0x08 is PORTD in bank 0, nothing in bank 2.
    const Analysis a = analyse(program({{0, 0x1805}, {1, 0x1703}, {2, 0x0188}, {3, 0x2803}}), f877());
    const ListingRow row = rowAt(a, 2);
    EXPECT_EQ(row.registerName, "PORTD");
    EXPECT_EQ(row.registerAddress, -1);
    EXPECT_EQ(row.candidateCount, 1);
    EXPECT_EQ(row.operands, "PORTD");
    // Every cell unimplemented (0x07 on the 16F84): still listed, as one CSV token.
    const Firmware f = program({{0, 0x0187}, {1, 0x2801}});
    const Analysis b = analyse(f, *findPart("16f84"));
    EXPECT_EQ(rowAt(b, 0).candidates[0], "0x07 (unimplemented)");
    StringSink csv;
    const std::vector<Diagnostic> none;
    writeCsvListing(ListingInput{"x.hex", f, b, none}, csv);
    EXPECT_NE(csv.text.find(",0x07(unimplemented),"), std::string::npos) << csv.text;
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
