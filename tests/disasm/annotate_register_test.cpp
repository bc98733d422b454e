/*
 * Checks what annotateRegister makes of a file register address under each device profile and
 * label set. A program name is looked up with findConfiguration, a decoded instruction is built by
 * hand, and the call changes it in place: either a register name replaces the operand and its
 * number, or both stay and only the comment explains the address. The address tables sit on the
 * edges of each range, where a wrong bound would show. The last test pins which profile and labels
 * each program name selects.
 */
#include "disasm/annotate_register.h"

#include <string>

#include <gtest/gtest.h>

#include "disasm/profiles/disassembler_programs.h"

namespace tavik {
namespace {

constexpr std::string_view kGeneral = "ユーザＲＡＭ領域";
// Expected texts are compared byte for byte, so full-width and half-width letters are not
// interchangeable: this text and kGeneral write ＲＡＭ in full width, while the texts for the shared
// RAM below use plain RAM.
constexpr std::string_view kNoRam = "間違い！そこにはＲＡＭはないよー";
constexpr int kStays = -2;  // the operand keeps its number

// An expected result for one address. A replaced operand comes with operandValue -1, as the number
// is gone once the name stands in its place; 0x06 on the F84 turns "f" and 6 into "RB" and -1. An
// operand that stays must still carry the address.
struct AnnotationCase {
    int address;
    std::string_view operand;  // the name that replaces the number, or "f" with kStays
    int operandValue;
    std::string_view comment;
};

// Annotates a BSF on `address` in the program and checks the operand and the
// comment; the mnemonic and the bit number are never touched.
void expectAnnotations(std::string_view program, std::initializer_list<AnnotationCase> cases) {
    // An unknown name gives null. The assertion then leaves only this helper, so a test that calls
    // it twice still runs its second table.
    const DisassemblerConfig* config = findConfiguration(program);
    ASSERT_NE(config, nullptr) << program;
    for (const AnnotationCase& c : cases) {
        // Built as the decoder would deliver it, with the address as the operand's number. The
        // mnemonic is padded to six characters, and the bit number is there to prove that it
        // survives.
        DecodedInstruction instruction{.mnemonic = "BSF   ", .operand = "f", .operandValue = c.address, .second = "5"};
        annotateRegister(c.address, instruction, *config->profile, *config->labels);
        // Turns kStays into the address itself. It is -2 because -1 already means that there is no
        // number.
        const int expectedValue = c.operandValue == kStays ? c.address : c.operandValue;
        const std::string where = std::string(program) + " at " + std::to_string(c.address);
        EXPECT_EQ(instruction.operand, c.operand) << where;
        EXPECT_EQ(instruction.operandValue, expectedValue) << where;
        EXPECT_EQ(instruction.comment, c.comment) << where;
        EXPECT_EQ(instruction.mnemonic, "BSF   ") << where;
        EXPECT_EQ(instruction.second, "5") << where;
    }
}

// General RAM runs from 0x0C to 0x4F, and both ends are tested along with their neighbours 0x0B
// and 0x50. A register can have a comment and still keep its number, as 0x01 does, or have a name
// and no comment, as PCL does.
TEST(AnnotateRegister, F84) {
    expectAnnotations("tavik", {
        {0x00, "indirect", -1, "IND0"},
        {0x01, "f", kStays, "TMR0 or OPTION(-RBPU INTEDG RTS RTE PSA PS2 PS1 PS0)"},
        {0x02, "PCL", -1, ""},
        {0x03, "STATUS", -1, "IRP RP1 RP0 -TO -PD Z DC C"},
        {0x04, "FSR", -1, ""},
        {0x05, "RA", -1, "PORTA or TRISA"},
        {0x06, "RB", -1, "PORTB or TRISB"},
        {0x07, "f", kStays, kNoRam},
        {0x08, "f", kStays, "EEDATA or EECON1(x x x EEIF WRERR WREN WR RD)"},
        {0x09, "f", kStays, "EEADR or EECON2"},
        {0x0A, "PCLATH", -1, ""},
        {0x0B, "INTCON", -1, "割り込み制御 GIE EEIE T0IE INTE RBIE T0IF INTF RBIF"},
        {0x0C, "f", kStays, kGeneral},
        {0x4F, "f", kStays, kGeneral},
        {0x50, "f", kStays, kNoRam},
        {0x7F, "f", kStays, kNoRam},
    });
}

// Labels replace the general RAM text only where the set has an entry: tavik-r1 has its last at
// 0x35, so 0x36 falls back to kGeneral. Special registers and addresses without RAM read as they
// do without labels.
TEST(AnnotateRegister, F84WithLabelSets) {
    expectAnnotations("tavik-r1", {
        {0x0B, "INTCON", -1, "割り込み制御 GIE EEIE T0IE INTE RBIE T0IF INTF RBIF"},
        {0x0C, "f", kStays, "w1 割り込み"},
        {0x1E, "f", kStays, "svbuf サーボ"},
        {0x1F, "f", kStays, "svr2 サーボ"},
        {0x35, "f", kStays, "ioe_t1 拡張"},
        {0x36, "f", kStays, kGeneral},
        {0x50, "f", kStays, kNoRam},
    });
    // Differs from tavik-r1 at 0x1F and ends earlier, with its last label at 0x30.
    expectAnnotations("tavik-r2", {
        {0x07, "f", kStays, kNoRam},
        {0x0C, "f", kStays, "w1 割り込み"},
        {0x1E, "f", kStays, "svbuf サーボ"},
        {0x1F, "f", kStays, "svwork サーボ？"},
        {0x30, "f", kStays, "c9 繰り返し制御"},
        {0x31, "f", kStays, kGeneral},
        {0x50, "f", kStays, kNoRam},
    });
}

// General RAM starts at 0x20 here, and 0x70 to 0x7F has a text of its own because both banks share
// it. The gaps among the special registers, such as 0x07 to 0x09, must report that there is no
// RAM.
TEST(AnnotateRegister, F628) {
    const std::string_view common = "ユーザRAM領域(Bank0,1共通)";
    expectAnnotations("tavik-mid", {
        {0x00, "indirect", -1, "IND0"},
        {0x06, "RB", -1, "PORTB or TRISB"},
        {0x07, "f", kStays, kNoRam},
        {0x08, "f", kStays, kNoRam},
        {0x09, "f", kStays, kNoRam},
        {0x0C, "f", kStays, "PIR1(EEIF CMIF RCIF TXIF - CCP1IF TMR2IF TMR1IF) or PIE1(EEIE CMIE RCIE TXIE - CCP1IE TMR2IE TMR1IE)"},
        {0x0D, "f", kStays, kNoRam},
        {0x0E, "f", kStays, "TMR1L or PCON"},
        {0x0F, "TMR1H", -1, "TMR1H or 0"},
        {0x12, "f", kStays, "T2CON(- TOUTPS3 TOUTPS2 TOUTPS1 TOUTPS0 TMR2ON T2CKPS1 T2CKPS0) or PR2"},
        {0x13, "f", kStays, kNoRam},
        {0x14, "f", kStays, kNoRam},
        {0x15, "CCPR1L", -1, "CCPR1L or 0"},
        {0x1B, "EEADR", -1, "0 or EEADR"},
        {0x1D, "EECON2", -1, "0 or EECON2"},
        {0x1E, "f", kStays, kNoRam},
        {0x1F, "f", kStays, "CMCON(C2OUT C1OUT C2INV C1INV CIS CM2 CM1 CM0) or VRCON(VREN VROE VRR - VR3 VR2 VR1 VR0)"},
        {0x20, "f", kStays, kGeneral},
        {0x6F, "f", kStays, kGeneral},
        {0x70, "f", kStays, common},
        {0x7F, "f", kStays, common},
    });
    // Uses the same label set as tavik-r2, which shows that labels count from the start of general
    // RAM and not from address 0. The last label is entry 0x24: 0x0C + 0x24 = 0x30 on the F84, and
    // 0x20 + 0x24 = 0x44 here.
    expectAnnotations("tavik-mid-r2", {
        {0x1E, "f", kStays, kNoRam},
        {0x1F, "f", kStays, "CMCON(C2OUT C1OUT C2INV C1INV CIS CM2 CM1 CM0) or VRCON(VREN VROE VRR - VR3 VR2 VR1 VR0)"},
        {0x20, "f", kStays, "w1 割り込み"},
        {0x24, "f", kStays, "push2 割り込み"},
        {0x33, "f", kStays, "svwork サーボ？"},
        {0x44, "f", kStays, "c9 繰り返し制御"},
        {0x45, "f", kStays, kGeneral},
        {0x70, "f", kStays, common},
    });
}

// The same address can read differently from the F628: 0x0F keeps its number here, where the F628
// puts TMR1H in its place, and 0x07 is RC instead of an address without RAM.
TEST(AnnotateRegister, F877) {
    const std::string_view common = "ユーザRAM領域(バンク共通)";
    expectAnnotations("tavik-max", {
        {0x00, "indirect", -1, "IND0"},
        {0x01, "f", kStays, "TMR0 or OPTION(-RBPU INTEDG RTS RTE PSA PS2 PS1 PS0)"},
        {0x07, "RC", -1, "PORTC or TRISC"},
        {0x08, "f", kStays, "PORTD or TRISD"},
        {0x09, "f", kStays, "PORTE or TRISE"},
        {0x0C, "f", kStays, "PIR1 or PIE1 or EEDATA or EECON1(EEPGD x x x WRERR WREN WR RD)"},
        {0x0D, "f", kStays, "PIR2 or PIE2 or EEADR or EECON2"},
        {0x0F, "f", kStays, "TMR1H or 0 or EEadrH or reserved"},
        {0x1B, "f", kStays, "CCPR2L or 0"},
        {0x1F, "f", kStays, "ADCON0 or ADCON1"},
        {0x20, "f", kStays, kGeneral},
        {0x6F, "f", kStays, kGeneral},
        {0x70, "f", kStays, common},
        {0x7F, "f", kStays, common},
    });
    // This label set is neither of the other two: entry 0x13 is svr2 as in tavik-r1, but c9 is
    // entry 0x23, one before its place in tavik-r2.
    expectAnnotations("tavik-max-r2", {
        {0x1F, "f", kStays, "ADCON0 or ADCON1"},
        {0x20, "f", kStays, "w1 割り込み"},
        {0x32, "f", kStays, "svbuf サーボ"},
        {0x33, "f", kStays, "svr2 サーボ"},
        {0x43, "f", kStays, "c9 繰り返し制御"},
        {0x44, "f", kStays, kGeneral},
        {0x70, "f", kStays, common},
    });
}

// Goes through all 128 addresses that a seven-bit operand can hold, with and without labels, so a
// gap between the ranges of the F877 profile cannot go unseen.
TEST(AnnotateRegister, F877NeverSaysThereIsNoRam) {
    for (const char* program : {"tavik-max", "tavik-max-r2"}) {
        const DisassemblerConfig& config = *findConfiguration(program);
        for (int address = 0; address <= 0x7F; ++address) {
            DecodedInstruction instruction{.mnemonic = "CLRF  ", .operand = "f", .operandValue = address};
            annotateRegister(address, instruction, *config.profile, *config.labels);
            EXPECT_NE(instruction.comment, kNoRam) << program << " at " << address;
        }
    }
}

TEST(FindConfiguration, KnowsTheSevenProgramsOnly) {
    // Profiles and labels are compared by address, so a configuration must point at these very
    // objects; a copy with equal contents would fail.
    const struct {
        const char* program;
        const DeviceProfile* profile;
        const LabelSet* labels;
    } expected[] = {
        {"tavik", &kF84, &kNoLabels},        {"tavik-r1", &kF84, &kLabelSetR1},
        {"tavik-r2", &kF84, &kLabelSetR2}, {"tavik-mid", &kF628, &kNoLabels},
        {"tavik-mid-r2", &kF628, &kLabelSetR2}, {"tavik-max", &kF877, &kNoLabels},
        {"tavik-max-r2", &kF877, &kLabelSetR3},
    };
    for (const auto& e : expected) {
        const DisassemblerConfig* config = findConfiguration(e.program);
        ASSERT_NE(config, nullptr) << e.program;
        EXPECT_EQ(config->programName, e.program);
        EXPECT_EQ(config->profile, e.profile) << e.program;
        EXPECT_EQ(config->labels, e.labels) << e.program;
    }
    // Lookup is by the whole name and minds letter case. There is no "tavik-r3", although a third
    // label set exists: it belongs to tavik-max-r2.
    EXPECT_EQ(findConfiguration("tavik-r3"), nullptr);
    EXPECT_EQ(findConfiguration(""), nullptr);
    EXPECT_EQ(findConfiguration("TAVIK"), nullptr);
}

}  // namespace
}  // namespace tavik
