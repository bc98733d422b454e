// The PIC16F87x family (PIC16F873, 874, 876, 877 and their A versions): 4K or 8K words, four banks.
#pragma once

#include <array>

#include "parts/core_mirrors.h"
#include "parts/part.h"

namespace tavik {

/// Every PIC16F87x and PIC16F87xA.
inline constexpr std::array<RegisterInfo, 45> k87xCommonRegisters{{
    {0x000, "INDF", {"", "", "", "", "", "", "", ""}},
    {0x001, "TMR0", {"", "", "", "", "", "", "", ""}},
    {0x002, "PCL", {"", "", "", "", "", "", "", ""}},
    {0x003, "STATUS", {"IRP", "RP1", "RP0", "TO", "PD", "Z", "DC", "C"}},
    {0x004, "FSR", {"", "", "", "", "", "", "", ""}},
    {0x005, "PORTA", {"", "", "RA5", "RA4", "RA3", "RA2", "RA1", "RA0"}},
    {0x006, "PORTB", {"RB7", "RB6", "RB5", "RB4", "RB3", "RB2", "RB1", "RB0"}},
    {0x007, "PORTC", {"RC7", "RC6", "RC5", "RC4", "RC3", "RC2", "RC1", "RC0"}},
    {0x00A, "PCLATH", {"", "", "", "", "", "", "", ""}},
    {0x00E, "TMR1L", {"", "", "", "", "", "", "", ""}},
    {0x00F, "TMR1H", {"", "", "", "", "", "", "", ""}},
    {0x010, "T1CON", {"", "", "T1CKPS1", "T1CKPS0", "T1OSCEN", "T1SYNC", "TMR1CS", "TMR1ON"}},
    {0x011, "TMR2", {"", "", "", "", "", "", "", ""}},
    {0x012, "T2CON", {"", "TOUTPS3", "TOUTPS2", "TOUTPS1", "TOUTPS0", "TMR2ON", "T2CKPS1", "T2CKPS0"}},
    {0x013, "SSPBUF", {"", "", "", "", "", "", "", ""}},
    {0x014, "SSPCON", {"WCOL", "SSPOV", "SSPEN", "CKP", "SSPM3", "SSPM2", "SSPM1", "SSPM0"}},
    {0x015, "CCPR1L", {"", "", "", "", "", "", "", ""}},
    {0x016, "CCPR1H", {"", "", "", "", "", "", "", ""}},
    {0x017, "CCP1CON", {"", "", "CCP1X", "CCP1Y", "CCP1M3", "CCP1M2", "CCP1M1", "CCP1M0"}},
    {0x018, "RCSTA", {"SPEN", "RX9", "SREN", "CREN", "ADDEN", "FERR", "OERR", "RX9D"}},
    {0x019, "TXREG", {"", "", "", "", "", "", "", ""}},
    {0x01A, "RCREG", {"", "", "", "", "", "", "", ""}},
    {0x01B, "CCPR2L", {"", "", "", "", "", "", "", ""}},
    {0x01C, "CCPR2H", {"", "", "", "", "", "", "", ""}},
    {0x01D, "CCP2CON", {"", "", "CCP2X", "CCP2Y", "CCP2M3", "CCP2M2", "CCP2M1", "CCP2M0"}},
    {0x01E, "ADRESH", {"", "", "", "", "", "", "", ""}},
    {0x01F, "ADCON0", {"ADCS1", "ADCS0", "CHS2", "CHS1", "CHS0", "GO/DONE", "", "ADON"}},
    {0x081, "OPTION_REG", {"RBPU", "INTEDG", "T0CS", "T0SE", "PSA", "PS2", "PS1", "PS0"}},
    {0x085, "TRISA", {"", "", "TRISA5", "TRISA4", "TRISA3", "TRISA2", "TRISA1", "TRISA0"}},
    {0x086, "TRISB", {"TRISB7", "TRISB6", "TRISB5", "TRISB4", "TRISB3", "TRISB2", "TRISB1", "TRISB0"}},
    {0x087, "TRISC", {"TRISC7", "TRISC6", "TRISC5", "TRISC4", "TRISC3", "TRISC2", "TRISC1", "TRISC0"}},
    {0x08E, "PCON", {"", "", "", "", "", "", "POR", "BOR"}},
    {0x091, "SSPCON2", {"GCEN", "ACKSTAT", "ACKDT", "ACKEN", "RCEN", "PEN", "RSEN", "SEN"}},
    {0x092, "PR2", {"", "", "", "", "", "", "", ""}},
    {0x093, "SSPADD", {"", "", "", "", "", "", "", ""}},
    {0x094, "SSPSTAT", {"SMP", "CKE", "D/A", "P", "S", "R/W", "UA", "BF"}},
    {0x098, "TXSTA", {"CSRC", "TX9", "TXEN", "SYNC", "", "BRGH", "TRMT", "TX9D"}},
    {0x099, "SPBRG", {"", "", "", "", "", "", "", ""}},
    {0x09E, "ADRESL", {"", "", "", "", "", "", "", ""}},
    {0x10C, "EEDATA", {"", "", "", "", "", "", "", ""}},
    {0x10D, "EEADR", {"", "", "", "", "", "", "", ""}},
    {0x10E, "EEDATH", {"", "", "", "", "", "", "", ""}},
    {0x10F, "EEADRH", {"", "", "", "", "", "", "", ""}},
    {0x18C, "EECON1", {"EEPGD", "", "", "", "WRERR", "WREN", "WR", "RD"}},
    {0x18D, "EECON2", {"", "", "", "", "", "", "", ""}},
}};

/// The 28-pin parts (873, 876, 873A, 876A): no parallel slave port.
inline constexpr std::array<RegisterInfo, 2> k87x28PinRegisters{{
    {0x00C, "PIR1", {"", "ADIF", "RCIF", "TXIF", "SSPIF", "CCP1IF", "TMR2IF", "TMR1IF"}},
    {0x08C, "PIE1", {"", "ADIE", "RCIE", "TXIE", "SSPIE", "CCP1IE", "TMR2IE", "TMR1IE"}},
}};

/// The 40-pin parts (874, 877, 874A, 877A): ports D and E, the parallel slave port.
inline constexpr std::array<RegisterInfo, 6> k87x40PinRegisters{{
    {0x008, "PORTD", {"RD7", "RD6", "RD5", "RD4", "RD3", "RD2", "RD1", "RD0"}},
    {0x009, "PORTE", {"", "", "", "", "", "RE2", "RE1", "RE0"}},
    {0x00C, "PIR1", {"PSPIF", "ADIF", "RCIF", "TXIF", "SSPIF", "CCP1IF", "TMR2IF", "TMR1IF"}},
    {0x088, "TRISD", {"TRISD7", "TRISD6", "TRISD5", "TRISD4", "TRISD3", "TRISD2", "TRISD1", "TRISD0"}},
    {0x089, "TRISE", {"IBF", "OBF", "IBOV", "PSPMODE", "", "TRISE2", "TRISE1", "TRISE0"}},
    {0x08C, "PIE1", {"PSPIE", "ADIE", "RCIE", "TXIE", "SSPIE", "CCP1IE", "TMR2IE", "TMR1IE"}},
}};

/// The PIC16F873 to 877.
inline constexpr std::array<RegisterInfo, 4> k87xRegisters{{
    {0x00B, "INTCON", {"GIE", "PEIE", "T0IE", "INTE", "RBIE", "T0IF", "INTF", "RBIF"}},
    {0x00D, "PIR2", {"", "", "", "EEIF", "BCLIF", "", "", "CCP2IF"}},
    {0x08D, "PIE2", {"", "", "", "EEIE", "BCLIE", "", "", "CCP2IE"}},
    {0x09F, "ADCON1", {"ADFM", "", "", "", "PCFG3", "PCFG2", "PCFG1", "PCFG0"}},
}};

/// The PIC16F873A to 877A: comparators and their reference.
inline constexpr std::array<RegisterInfo, 6> k87xARegisters{{
    {0x00B, "INTCON", {"GIE", "PEIE", "TMR0IE", "INTE", "RBIE", "TMR0IF", "INTF", "RBIF"}},
    {0x00D, "PIR2", {"", "CMIF", "", "EEIF", "BCLIF", "", "", "CCP2IF"}},
    {0x08D, "PIE2", {"", "CMIE", "", "EEIE", "BCLIE", "", "", "CCP2IE"}},
    {0x09C, "CMCON", {"C2OUT", "C1OUT", "C2INV", "C1INV", "CIS", "CM2", "CM1", "CM0"}},
    {0x09D, "CVRCON", {"CVREN", "CVROE", "CVRR", "", "CVR3", "CVR2", "CVR1", "CVR0"}},
    {0x09F, "ADCON1", {"ADFM", "ADCS2", "", "", "PCFG3", "PCFG2", "PCFG1", "PCFG0"}},
}};

// 45 common rows, 2 for the pin count and 4 for the parts without an A make 51. The table also
// serves the 876, whose registers are the same; only its memories and gaps differ.
inline constexpr auto kPic16F873Registers = joinRows(k87xCommonRegisters, k87x28PinRegisters, k87xRegisters);
// 45 + 6 + 4 = 55 rows, used by the 874 and 877. PIR1 and PIE1 come from the pin-count tables
// because bit 7 has a name only where there is a parallel slave port; putting them in the common
// table as well would cover 0x00C and 0x08C twice.
inline constexpr auto kPic16F874Registers = joinRows(k87xCommonRegisters, k87x40PinRegisters, k87xRegisters);
// 45 + 2 + 6 = 53 rows, used by the 873A and 876A. INTCON, PIR2, PIE2 and ADCON1 are in the last
// table, not the common one, because their bit names differ between the A parts and the others.
inline constexpr auto kPic16F873ARegisters = joinRows(k87xCommonRegisters, k87x28PinRegisters, k87xARegisters);
// 45 + 6 + 6 = 57 rows, used by the 874A and 877A: the longest table, with both the extra ports
// and the comparator registers.
inline constexpr auto kPic16F874ARegisters = joinRows(k87xCommonRegisters, k87x40PinRegisters, k87xARegisters);

/// The 4K-word parts (873, 874, 873A, 874A) have 192 bytes of RAM: banks 2
/// and 3 reach the general RAM of banks 0 and 1.
inline constexpr std::array<Mirror, 2> k87xSmallRamMirrors{{
    {0x120, 0x17F, 0x020},
    {0x1A0, 0x1FF, 0x0A0},
}};
// Two ranges of 96 bytes each, 192 in all. They run to the top of their banks, 0x07F and 0x0FF,
// where the larger parts keep the last 16 addresses of bank 1 for shared RAM.
inline constexpr std::array<RamRange, 2> k87xSmallGeneralRam{{{0x020, 0x07F}, {0x0A0, 0x0FF}}};
// The small parts need their own join because their upper banks repeat whole RAM ranges: 0x120
// reaches 0x020 and 0x1A0 reaches 0x0A0, each 0x100 lower.
inline constexpr auto k87xSmallMirrors = joinRows(kBank1CoreMirrors, kBanks2And3CoreMirrors, k87xSmallRamMirrors);
// There is no shared RAM because no byte is reachable from every bank: 0x170 reaches 0x070, but
// 0x0F0 in bank 1 is a separate byte. Code that needs a location visible in all four banks cannot
// count on 0x070-0x07F here.
inline constexpr PartMemories k87xSmallMemories{
    .programWords = 4096, .eepromBytes = 128, .banks = 4,
    .generalRam = k87xSmallGeneralRam, .sharedRam = std::nullopt, .mirrors = k87xSmallMirrors,
};

/// The 8K-word parts (876, 877, 876A, 877A) have 368 bytes; 70h-7Fh in every bank.
inline constexpr std::array<RamRange, 4> k87xLargeGeneralRam{{{0x020, 0x07F}, {0x0A0, 0x0EF}, {0x110, 0x16F}, {0x190, 0x1EF}}};
// The ranges hold 96 + 80 + 96 + 96 = 368 bytes. Shared RAM is counted once, as part of
// 0x020-0x07F, which is why the ranges of the other banks stop at 0x0EF, 0x16F and 0x1EF.
inline constexpr PartMemories k87xLargeMemories{
    .programWords = 8192, .eepromBytes = 256, .banks = 4,
    .generalRam = k87xLargeGeneralRam, .sharedRam = RamRange{0x070, 0x07F}, .mirrors = kFourBanksSharedTopMirrors,
};

// Three things decide these lists: pin count, RAM size and the A. As a 28-pin part the 873 lacks
// ports D and E and their TRIS registers (0x008-0x009, 0x088-0x089); with the small RAM it has
// nothing at 0x110-0x11F and 0x190-0x19F; without the A, 0x09A-0x09D is one gap.
inline constexpr std::array<RamRange, 12> kPic16F873Unimplemented{{
    {0x008, 0x009}, {0x088, 0x089}, {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09D}, {0x105, 0x105},
    {0x107, 0x109}, {0x110, 0x11F}, {0x185, 0x185}, {0x187, 0x189}, {0x18E, 0x18F}, {0x190, 0x19F}
}};
// The 873's list without 0x008-0x009 and 0x088-0x089, which hold PORTD, PORTE, TRISD and TRISE on
// a 40-pin part.
inline constexpr std::array<RamRange, 10> kPic16F874Unimplemented{{
    {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09D}, {0x105, 0x105}, {0x107, 0x109}, {0x110, 0x11F},
    {0x185, 0x185}, {0x187, 0x189}, {0x18E, 0x18F}, {0x190, 0x19F}
}};
// The 873's list without 0x110-0x11F and 0x190-0x19F, where the larger parts have general RAM.
inline constexpr std::array<RamRange, 10> kPic16F876Unimplemented{{
    {0x008, 0x009}, {0x088, 0x089}, {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09D}, {0x105, 0x105},
    {0x107, 0x109}, {0x185, 0x185}, {0x187, 0x189}, {0x18E, 0x18F}
}};
// Has both the extra ports and the larger RAM, so neither pair of ranges appears; these eight gaps
// are common to all the parts without an A.
inline constexpr std::array<RamRange, 8> kPic16F877Unimplemented{{
    {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09D}, {0x105, 0x105}, {0x107, 0x109}, {0x185, 0x185},
    {0x187, 0x189}, {0x18E, 0x18F}
}};
// As for the 873, but the gap at 0x09A ends at 0x09B, since CMCON and CVRCON take 0x09C and 0x09D
// on the A parts.
inline constexpr std::array<RamRange, 12> kPic16F873AUnimplemented{{
    {0x008, 0x009}, {0x088, 0x089}, {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09B}, {0x105, 0x105},
    {0x107, 0x109}, {0x110, 0x11F}, {0x185, 0x185}, {0x187, 0x189}, {0x18E, 0x18F}, {0x190, 0x19F}
}};
// The 874's list with the shorter gap at 0x09A. The port addresses are again left out because the
// 40-pin register table fills them.
inline constexpr std::array<RamRange, 10> kPic16F874AUnimplemented{{
    {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09B}, {0x105, 0x105}, {0x107, 0x109}, {0x110, 0x11F},
    {0x185, 0x185}, {0x187, 0x189}, {0x18E, 0x18F}, {0x190, 0x19F}
}};
// The 876's list with the gap at 0x09A cut to two addresses; it still names the missing port
// registers of a 28-pin part.
inline constexpr std::array<RamRange, 10> kPic16F876AUnimplemented{{
    {0x008, 0x009}, {0x088, 0x089}, {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09B}, {0x105, 0x105},
    {0x107, 0x109}, {0x185, 0x185}, {0x187, 0x189}, {0x18E, 0x18F}
}};
// The 877's list with the same shortened gap. Ending it at 0x09D would cover CMCON and CVRCON
// twice.
inline constexpr std::array<RamRange, 8> kPic16F877AUnimplemented{{
    {0x08F, 0x090}, {0x095, 0x097}, {0x09A, 0x09B}, {0x105, 0x105}, {0x107, 0x109}, {0x185, 0x185},
    {0x187, 0x189}, {0x18E, 0x18F}
}};

// Shared by the A parts and the others: unlike the PIC16F62x family, the oscillator field is two
// adjacent bits with the same four names throughout.
inline constexpr std::array<ConfigSetting, 4> k87xFosc{{
    {0x0000, "LP", "_LP_OSC"}, {0x0001, "XT", "_XT_OSC"}, {0x0002, "HS", "_HS_OSC"}, {0x0003, "EXTRC", "_RC_OSC"},
}};
// Active high in bit 2. Like the other settings, the value is the bit in its place in the word.
inline constexpr std::array<ConfigSetting, 2> k87xWdte{{{0x0000, "OFF", "_WDT_OFF"}, {0x0004, "ON", "_WDT_ON"}}};
// Active low in bit 3: a word with this bit clear turns it on.
inline constexpr std::array<ConfigSetting, 2> k87xPwrte{{{0x0000, "ON", "_PWRTE_ON"}, {0x0008, "OFF", "_PWRTE_OFF"}}};
// Active high in bit 6, just above bits 5:4, which hold the lower copy of CP1:CP0 on the parts
// without an A.
inline constexpr std::array<ConfigSetting, 2> k87xBoren{{{0x0000, "OFF", "_BOREN_OFF"}, {0x0040, "ON", "_BOREN_ON"}}};
// Active high in bit 7, so a word with all bits set selects ON and turning it off takes a cleared
// bit.
inline constexpr std::array<ConfigSetting, 2> k87xLvp{{{0x0000, "OFF", "_LVP_OFF"}, {0x0080, "ON", "_LVP_ON"}}};
// Active low in bit 8, so the OFF setting is the one that sets the bit.
inline constexpr std::array<ConfigSetting, 2> k87xCpd{{{0x0000, "ON", "_CPD_ON"}, {0x0100, "OFF", "_CPD_OFF"}}};
// Active low in bit 11, so ON is 0x0000 and a word with all bits set selects OFF.
inline constexpr std::array<ConfigSetting, 2> k87xDebug{{{0x0000, "ON", "_DEBUG_ON"}, {0x0800, "OFF", "_DEBUG_OFF"}}};
/// WRT on the 87x: ON lets EECON writes reach unprotected program memory.
inline constexpr std::array<ConfigSetting, 2> k87xWrt{{{0x0000, "OFF", "_WRT_OFF"}, {0x0200, "ON", "_WRT_ON"}}};
/// CP1:CP0, written twice (bits 13:12 and 5:4): how much of the program is protected.
inline constexpr std::array<ConfigSetting, 4> k87xCp{{
    {0x0000, "ALL", "_CP_ALL"}, {0x1010, "HALF", "_CP_HALF"}, {0x2020, "UPPER_256", "_CP_UPPER_256"},
    {0x3030, "OFF", "_CP_OFF"},
}};
/// WRT1:WRT0 on the 87xA: how much of the program EECON writes may not touch.
inline constexpr std::array<ConfigSetting, 4> k87xAWrt{{
    {0x0000, "HALF", "_WRT_HALF"}, {0x0200, "1FOURTH", "_WRT_1FOURTH"}, {0x0400, "256", "_WRT_256"},
    {0x0600, "OFF", "_WRT_OFF"},
}};
// One active-low bit replaces the doubled pair of k87xCp, so the A parts have no HALF or UPPER_256
// setting, and bits 12, 5 and 4 carry no protection.
inline constexpr std::array<ConfigSetting, 2> k87xACp{{{0x0000, "ON", "_CP_ON"}, {0x2000, "OFF", "_CP_OFF"}}};

// The masks do not overlap and make 0x3BFF, leaving bit 10 in no field. For example, HS (0x0002),
// WDTE OFF, PWRTE ON, BOREN ON (0x0040), LVP OFF, CPD OFF (0x0100), WRT ON (0x0200), DEBUG OFF
// (0x0800) and CP OFF (0x3030) add up to 0x3B72.
inline constexpr std::array<ConfigField, 9> k87xConfig{{
    {0x0003, "FOSC", k87xFosc},
    {0x0004, "WDTE", k87xWdte},
    {0x0008, "PWRTE", k87xPwrte},
    {0x0040, "BOREN", k87xBoren},
    {0x0080, "LVP", k87xLvp},
    {0x0100, "CPD", k87xCpd},
    {0x0200, "WRT", k87xWrt},
    {0x0800, "DEBUG", k87xDebug},
    {0x3030, "CP", k87xCp},
}};
// Only WRT and CP differ from k87xConfig, and WRT's OFF turns round: there it is 0x0000 and stops
// EECON writes, here it is 0x0600 and protects nothing from them. A setting name therefore cannot
// be carried from one table to the other by its spelling. The masks make 0x2FCF, leaving bits 12,
// 5 and 4 in no field.
inline constexpr std::array<ConfigField, 9> k87xAConfig{{
    {0x0003, "FOSC", k87xFosc},
    {0x0004, "WDTE", k87xWdte},
    {0x0008, "PWRTE", k87xPwrte},
    {0x0040, "BOREN", k87xBoren},
    {0x0080, "LVP", k87xLvp},
    {0x0100, "CPD", k87xCpd},
    {0x0600, "WRT", k87xAWrt},
    {0x0800, "DEBUG", k87xDebug},
    {0x2000, "CP", k87xACp},
}};

// Registers follow the pin count and the A, memories follow the program size, and the gaps depend
// on all three, so each part has its own list of gaps.
inline constexpr Part kPic16F873Part = familyPart({"PIC16F873", "16f873", "p16f873.inc"}, k87xSmallMemories,
                                                  kPic16F873Registers, kPic16F873Unimplemented, k87xConfig);
// Shares the 873's memories and configuration; the extra ports change the registers and the gaps.
inline constexpr Part kPic16F874Part = familyPart({"PIC16F874", "16f874", "p16f874.inc"}, k87xSmallMemories,
                                                  kPic16F874Registers, kPic16F874Unimplemented, k87xConfig);
// Takes the 873's register table, since both have 28 pins, with the larger memories.
inline constexpr Part kPic16F876Part = familyPart({"PIC16F876", "16f876", "p16f876.inc"}, k87xLargeMemories,
                                                  kPic16F873Registers, kPic16F876Unimplemented, k87xConfig);
// Takes the 874's register table in the same way; only its gaps are its own.
inline constexpr Part kPic16F877Part = familyPart({"PIC16F877", "16f877", "p16f877.inc"}, k87xLargeMemories,
                                                  kPic16F874Registers, kPic16F877Unimplemented, k87xConfig);
// The A changes the registers, gaps and configuration, while the memories stay those of the 873.
inline constexpr Part kPic16F873APart = familyPart({"PIC16F873A", "16f873a", "p16f873a.inc"}, k87xSmallMemories,
                                                   kPic16F873ARegisters, kPic16F873AUnimplemented, k87xAConfig);
inline constexpr Part kPic16F874APart = familyPart({"PIC16F874A", "16f874a", "p16f874a.inc"}, k87xSmallMemories,
                                                   kPic16F874ARegisters, kPic16F874AUnimplemented, k87xAConfig);
// Pairs the 873A's registers with the larger memories, as the 876 does with the 873's.
inline constexpr Part kPic16F876APart = familyPart({"PIC16F876A", "16f876a", "p16f876a.inc"}, k87xLargeMemories,
                                                   kPic16F873ARegisters, kPic16F876AUnimplemented, k87xAConfig);
inline constexpr Part kPic16F877APart = familyPart({"PIC16F877A", "16f877a", "p16f877a.inc"}, k87xLargeMemories,
                                                   kPic16F874ARegisters, kPic16F877AUnimplemented, k87xAConfig);

// The totals are the sums of the joined tables, so a row added to the common table raises all four
// numbers, and one added to a pin-count table raises two.
static_assert(kPic16F873Registers.size() == 51 && kPic16F874Registers.size() == 55);
static_assert(kPic16F873ARegisters.size() == 53 && kPic16F874ARegisters.size() == 57);
// Each part is checked on its own because no two use the same combination of registers, memories
// and gaps. A change to a shared table can therefore pass for one part and stop the build at
// another.
static_assert(partIsConsistent(kPic16F873Part) && coversEveryAddressOnce(kPic16F873Part));
static_assert(partIsConsistent(kPic16F874Part) && coversEveryAddressOnce(kPic16F874Part));
static_assert(partIsConsistent(kPic16F876Part) && coversEveryAddressOnce(kPic16F876Part));
static_assert(partIsConsistent(kPic16F877Part) && coversEveryAddressOnce(kPic16F877Part));
// From here on the checks cover the A parts' registers, gaps and configuration, which the four
// above do not touch.
static_assert(partIsConsistent(kPic16F873APart) && coversEveryAddressOnce(kPic16F873APart));
static_assert(partIsConsistent(kPic16F874APart) && coversEveryAddressOnce(kPic16F874APart));
static_assert(partIsConsistent(kPic16F876APart) && coversEveryAddressOnce(kPic16F876APart));
static_assert(partIsConsistent(kPic16F877APart) && coversEveryAddressOnce(kPic16F877APart));

}  // namespace tavik
