// The PIC16F62x family (PIC16F627, 628, 627A, 628A, 648A): comparators, USART, four banks.
#pragma once

#include <array>

#include "parts/core_mirrors.h"
#include "parts/part.h"

namespace tavik {

/// PIC16F627, 628, 627A, 628A and 648A: the same register file.
inline constexpr std::array<RegisterInfo, 35> kPic16F62xRegisters{{
    {0x000, "INDF", {"", "", "", "", "", "", "", ""}},
    {0x001, "TMR0", {"", "", "", "", "", "", "", ""}},
    {0x002, "PCL", {"", "", "", "", "", "", "", ""}},
    {0x003, "STATUS", {"IRP", "RP1", "RP0", "TO", "PD", "Z", "DC", "C"}},
    {0x004, "FSR", {"", "", "", "", "", "", "", ""}},
    {0x005, "PORTA", {"RA7", "RA6", "RA5", "RA4", "RA3", "RA2", "RA1", "RA0"}},
    {0x006, "PORTB", {"RB7", "RB6", "RB5", "RB4", "RB3", "RB2", "RB1", "RB0"}},
    {0x00A, "PCLATH", {"", "", "", "", "", "", "", ""}},
    {0x00B, "INTCON", {"GIE", "PEIE", "T0IE", "INTE", "RBIE", "T0IF", "INTF", "RBIF"}},
    {0x00C, "PIR1", {"EEIF", "CMIF", "RCIF", "TXIF", "", "CCP1IF", "TMR2IF", "TMR1IF"}},
    {0x00E, "TMR1L", {"", "", "", "", "", "", "", ""}},
    {0x00F, "TMR1H", {"", "", "", "", "", "", "", ""}},
    {0x010, "T1CON", {"", "", "T1CKPS1", "T1CKPS0", "T1OSCEN", "T1SYNC", "TMR1CS", "TMR1ON"}},
    {0x011, "TMR2", {"", "", "", "", "", "", "", ""}},
    {0x012, "T2CON", {"", "TOUTPS3", "TOUTPS2", "TOUTPS1", "TOUTPS0", "TMR2ON", "T2CKPS1", "T2CKPS0"}},
    {0x015, "CCPR1L", {"", "", "", "", "", "", "", ""}},
    {0x016, "CCPR1H", {"", "", "", "", "", "", "", ""}},
    {0x017, "CCP1CON", {"", "", "CCP1X", "CCP1Y", "CCP1M3", "CCP1M2", "CCP1M1", "CCP1M0"}},
    {0x018, "RCSTA", {"SPEN", "RX9", "SREN", "CREN", "ADEN", "FERR", "OERR", "RX9D"}},
    {0x019, "TXREG", {"", "", "", "", "", "", "", ""}},
    {0x01A, "RCREG", {"", "", "", "", "", "", "", ""}},
    {0x01F, "CMCON", {"C2OUT", "C1OUT", "C2INV", "C1INV", "CIS", "CM2", "CM1", "CM0"}},
    {0x081, "OPTION_REG", {"RBPU", "INTEDG", "T0CS", "T0SE", "PSA", "PS2", "PS1", "PS0"}},
    {0x085, "TRISA", {"TRISA7", "TRISA6", "TRISA5", "TRISA4", "TRISA3", "TRISA2", "TRISA1", "TRISA0"}},
    {0x086, "TRISB", {"TRISB7", "TRISB6", "TRISB5", "TRISB4", "TRISB3", "TRISB2", "TRISB1", "TRISB0"}},
    {0x08C, "PIE1", {"EEIE", "CMIE", "RCIE", "TXIE", "", "CCP1IE", "TMR2IE", "TMR1IE"}},
    {0x08E, "PCON", {"", "", "", "", "OSCF", "", "POR", "BOR"}},
    {0x092, "PR2", {"", "", "", "", "", "", "", ""}},
    {0x098, "TXSTA", {"CSRC", "TX9", "TXEN", "SYNC", "", "BRGH", "TRMT", "TX9D"}},
    {0x099, "SPBRG", {"", "", "", "", "", "", "", ""}},
    {0x09A, "EEDATA", {"", "", "", "", "", "", "", ""}},
    {0x09B, "EEADR", {"", "", "", "", "", "", "", ""}},
    {0x09C, "EECON1", {"", "", "", "", "WRERR", "WREN", "WR", "RD"}},
    {0x09D, "EECON2", {"", "", "", "", "", "", "", ""}},
    {0x09F, "VRCON", {"VREN", "VROE", "VRR", "", "VR3", "VR2", "VR1", "VR0"}},
}};

/// 224 bytes: 20h-7Fh, A0h-EFh, 120h-14Fh.
inline constexpr std::array<RamRange, 3> kPic16F628GeneralRam{{{0x020, 0x07F}, {0x0A0, 0x0EF}, {0x120, 0x14F}}};
/// 256 bytes: 20h-7Fh, A0h-EFh, 120h-16Fh.
inline constexpr std::array<RamRange, 3> kPic16F648AGeneralRam{{{0x020, 0x07F}, {0x0A0, 0x0EF}, {0x120, 0x16F}}};

// The addresses that no register, RAM range or mirror accounts for. 0x150-0x16F is here because
// bank 2's RAM stops at 0x14F on these parts. 0x0F0-0x0FF, 0x170-0x17F and 0x1F0-0x1FF are left
// out because they reach the shared RAM at 0x070-0x07F. A register added to the family's table
// must have its address taken out of this list, or that address is covered twice.
inline constexpr std::array<RamRange, 16> kPic16F628Unimplemented{{
    {0x007, 0x009}, {0x00D, 0x00D}, {0x013, 0x014}, {0x01B, 0x01E},
    {0x087, 0x089}, {0x08D, 0x08D}, {0x08F, 0x091}, {0x093, 0x097}, {0x09E, 0x09E},
    {0x105, 0x105}, {0x107, 0x109}, {0x10C, 0x11F}, {0x150, 0x16F},
    {0x185, 0x185}, {0x187, 0x189}, {0x18C, 0x1EF},
}};
// The same gaps without 0x150-0x16F, since the 648A has RAM there: 32 more bytes, which take 224
// to 256. A change to a register gap has to be made in both lists, because both are paired with
// the same register table.
inline constexpr std::array<RamRange, 15> kPic16F648AUnimplemented{{
    {0x007, 0x009}, {0x00D, 0x00D}, {0x013, 0x014}, {0x01B, 0x01E},
    {0x087, 0x089}, {0x08D, 0x08D}, {0x08F, 0x091}, {0x093, 0x097}, {0x09E, 0x09E},
    {0x105, 0x105}, {0x107, 0x109}, {0x10C, 0x11F},
    {0x185, 0x185}, {0x187, 0x189}, {0x18C, 0x1EF},
}};

/// FOSC2 is bit 4, FOSC1:FOSC0 bits 1 and 0.
inline constexpr std::array<ConfigSetting, 8> kPic16F62xFosc{{
    {0x0000, "LP", "_LP_OSC"},
    {0x0001, "XT", "_XT_OSC"},
    {0x0002, "HS", "_HS_OSC"},
    {0x0003, "ECIO", "_EXTCLK_OSC"},
    {0x0010, "INTOSCIO", "_INTRC_OSC_NOCLKOUT"},
    {0x0011, "INTOSCCLK", "_INTRC_OSC_CLKOUT"},
    {0x0012, "ERIO", "_ER_OSC_NOCLKOUT"},
    {0x0013, "ERCLK", "_ER_OSC_CLKOUT"},
}};
/// The A parts call the resistor-capacitor modes EXTRCIO and EXTRCCLK.
inline constexpr std::array<ConfigSetting, 8> kPic16F62xAFosc{{
    {0x0000, "LP", "_LP_OSC"},
    {0x0001, "XT", "_XT_OSC"},
    {0x0002, "HS", "_HS_OSC"},
    {0x0003, "ECIO", "_EXTCLK_OSC"},
    {0x0010, "INTOSCIO", "_INTOSC_OSC_NOCLKOUT"},
    {0x0011, "INTOSCCLK", "_INTOSC_OSC_CLKOUT"},
    {0x0012, "EXTRCIO", "_RC_OSC_NOCLKOUT"},
    {0x0013, "EXTRCCLK", "_RC_OSC_CLKOUT"},
}};
// Setting values are kept in their place in the configuration word, not shifted down to 0 and 1,
// so ON here is 0x0004, the same as the field's mask.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xWdte{{{0x0000, "OFF", "_WDT_OFF"}, {0x0004, "ON", "_WDT_ON"}}};
// Active low, unlike WDTE: a clear bit 3 turns it on, so the ON row carries 0x0000.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xPwrte{{{0x0000, "ON", "_PWRTE_ON"}, {0x0008, "OFF", "_PWRTE_OFF"}}};
// Bit 5 sits just above FOSC2 in bit 4. FOSC is split around WDTE and PWRTE, which take bits 2 and
// 3.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xMclre{{{0x0000, "OFF", "_MCLRE_OFF"}, {0x0020, "ON", "_MCLRE_ON"}}};
// Active high in bit 6, so a word with this bit left clear selects OFF.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xBoren{{{0x0000, "OFF", "_BOREN_OFF"}, {0x0040, "ON", "_BOREN_ON"}}};
// Active high in bit 7, so a word with all bits set selects ON.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xLvp{{{0x0000, "OFF", "_LVP_OFF"}, {0x0080, "ON", "_LVP_ON"}}};
// Active low like PWRTE: clearing bit 8 selects ON.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xCpd{{{0x0000, "ON", "_CPD_ON"}, {0x0100, "OFF", "_CPD_OFF"}}};
/// CP1:CP0, written twice (bits 13:12 and 11:10): how much of the program is protected.
inline constexpr std::array<ConfigSetting, 4> kPic16F628Cp{{
    {0x0000, "ALL", "_CP_ALL"}, {0x1400, "75", "_CP_75"}, {0x2800, "50", "_CP_50"}, {0x3C00, "OFF", "_CP_OFF"},
}};
// The A parts have a single active-low bit, so CP is all or nothing here: the 75 and 50 settings
// of kPic16F628Cp have no counterpart.
inline constexpr std::array<ConfigSetting, 2> kPic16F62xACp{{{0x0000, "ON", "_CP_ON"}, {0x2000, "OFF", "_CP_OFF"}}};

// Each mask must hold every bit its settings use, and no two masks overlap. Together they make
// 0x3DFF, leaving bit 9 in no field. For example, XT (0x0001), WDTE OFF, PWRTE ON, MCLRE ON
// (0x0020), BOREN ON (0x0040), LVP OFF, CPD OFF (0x0100) and CP OFF (0x3C00) add up to 0x3D61.
inline constexpr std::array<ConfigField, 8> kPic16F628Config{{
    {0x0013, "FOSC", kPic16F62xFosc},
    {0x0004, "WDTE", kPic16F62xWdte},
    {0x0008, "PWRTE", kPic16F62xPwrte},
    {0x0020, "MCLRE", kPic16F62xMclre},
    {0x0040, "BOREN", kPic16F62xBoren},
    {0x0080, "LVP", kPic16F62xLvp},
    {0x0100, "CPD", kPic16F62xCpd},
    {0x3C00, "CP", kPic16F628Cp},
}};
// Differs from kPic16F628Config in two rows: FOSC has the same mask but other setting names, and
// CP shrinks to bit 13. The masks make 0x21FF, so bits 9 to 12 belong to no field.
inline constexpr std::array<ConfigField, 8> kPic16F62xAConfig{{
    {0x0013, "FOSC", kPic16F62xAFosc},
    {0x0004, "WDTE", kPic16F62xWdte},
    {0x0008, "PWRTE", kPic16F62xPwrte},
    {0x0020, "MCLRE", kPic16F62xMclre},
    {0x0040, "BOREN", kPic16F62xBoren},
    {0x0080, "LVP", kPic16F62xLvp},
    {0x0100, "CPD", kPic16F62xCpd},
    {0x2000, "CP", kPic16F62xACp},
}};

/// The family's sizes: four banks that share 70h-7Fh, and 1K, 2K or 4K words.
inline constexpr PartMemories kPic16F627Memories{
    .programWords = 1024, .eepromBytes = 128, .banks = 4,
    .generalRam = kPic16F628GeneralRam, .sharedRam = RamRange{0x070, 0x07F}, .mirrors = kFourBanksSharedTopMirrors,
};
// Only the program size differs from the 627; RAM, EEPROM and mirrors are the same, which is why
// both can use one list of unimplemented addresses.
inline constexpr PartMemories kPic16F628Memories{
    .programWords = 2048, .eepromBytes = 128, .banks = 4,
    .generalRam = kPic16F628GeneralRam, .sharedRam = RamRange{0x070, 0x07F}, .mirrors = kFourBanksSharedTopMirrors,
};
// Bank 2's RAM runs up to 0x16F here, so this has to be paired with kPic16F648AUnimplemented and
// not with the 628's list.
inline constexpr PartMemories kPic16F648AMemories{
    .programWords = 4096, .eepromBytes = 256, .banks = 4,
    .generalRam = kPic16F648AGeneralRam, .sharedRam = RamRange{0x070, 0x07F}, .mirrors = kFourBanksSharedTopMirrors,
};

// The second name, "16f627", is the key that findPart compares with, so it has to be in the form
// partKey produces.
inline constexpr Part kPic16F627Part = familyPart({"PIC16F627", "16f627", "p16f627.inc"}, kPic16F627Memories,
                                                  kPic16F62xRegisters, kPic16F628Unimplemented, kPic16F628Config);
// Takes the 627's registers, gaps and configuration; only the names and the 2048-word memories are
// its own.
inline constexpr Part kPic16F628Part = familyPart({"PIC16F628", "16f628", "p16f628.inc"}, kPic16F628Memories,
                                                  kPic16F62xRegisters, kPic16F628Unimplemented, kPic16F628Config);
// An A part reuses the memories of the part without the A and changes only the names and the
// configuration fields.
inline constexpr Part kPic16F627APart = familyPart({"PIC16F627A", "16f627a", "p16f627a.inc"}, kPic16F627Memories,
                                                   kPic16F62xRegisters, kPic16F628Unimplemented, kPic16F62xAConfig);
// The 628's memories with the A parts' configuration, so its CP field offers only ON and OFF.
inline constexpr Part kPic16F628APart = familyPart({"PIC16F628A", "16f628a", "p16f628a.inc"}, kPic16F628Memories,
                                                   kPic16F62xRegisters, kPic16F628Unimplemented, kPic16F62xAConfig);
// The one part of the family with its own list of gaps, which follows from its larger RAM.
inline constexpr Part kPic16F648APart = familyPart({"PIC16F648A", "16f648a", "p16f648a.inc"}, kPic16F648AMemories,
                                                   kPic16F62xRegisters, kPic16F648AUnimplemented, kPic16F62xAConfig);

// The size is fixed by the array's declared type, so adding a register means changing the 35 there
// and here.
static_assert(kPic16F62xRegisters.size() == 35);
// Checked while compiling, so a table edit that leaves an address uncovered or covers it twice
// stops the build instead of showing up at run time.
static_assert(partIsConsistent(kPic16F627Part) && coversEveryAddressOnce(kPic16F627Part));
static_assert(partIsConsistent(kPic16F628Part) && coversEveryAddressOnce(kPic16F628Part));
// The first check that reaches kPic16F62xAConfig; the two above use the other configuration table.
static_assert(partIsConsistent(kPic16F627APart) && coversEveryAddressOnce(kPic16F627APart));
static_assert(partIsConsistent(kPic16F628APart) && coversEveryAddressOnce(kPic16F628APart));
// The only check that reaches kPic16F648AUnimplemented and the 648A's RAM ranges, so it has to
// stay even though the other parts share its registers.
static_assert(partIsConsistent(kPic16F648APart) && coversEveryAddressOnce(kPic16F648APart));

}  // namespace tavik
