// The PIC16F84 family (PIC16F84, PIC16F84A): 1K words, 64 bytes of EEPROM, two banks.
#pragma once

#include <array>

#include "parts/core_mirrors.h"
#include "parts/part.h"

namespace tavik {

/// PIC16F84 and PIC16F84A: the same register file.
inline constexpr std::array<RegisterInfo, 16> kPic16F84Registers{{
    {0x000, "INDF", {"", "", "", "", "", "", "", ""}},
    {0x001, "TMR0", {"", "", "", "", "", "", "", ""}},
    {0x002, "PCL", {"", "", "", "", "", "", "", ""}},
    {0x003, "STATUS", {"IRP", "RP1", "RP0", "TO", "PD", "Z", "DC", "C"}},
    {0x004, "FSR", {"", "", "", "", "", "", "", ""}},
    {0x005, "PORTA", {"", "", "", "RA4", "RA3", "RA2", "RA1", "RA0"}},
    {0x006, "PORTB", {"RB7", "RB6", "RB5", "RB4", "RB3", "RB2", "RB1", "RB0"}},
    {0x008, "EEDATA", {"", "", "", "", "", "", "", ""}},
    {0x009, "EEADR", {"", "", "", "", "", "", "", ""}},
    {0x00A, "PCLATH", {"", "", "", "", "", "", "", ""}},
    {0x00B, "INTCON", {"GIE", "EEIE", "T0IE", "INTE", "RBIE", "T0IF", "INTF", "RBIF"}},
    {0x081, "OPTION_REG", {"RBPU", "INTEDG", "T0CS", "T0SE", "PSA", "PS2", "PS1", "PS0"}},
    {0x085, "TRISA", {"", "", "", "TRISA4", "TRISA3", "TRISA2", "TRISA1", "TRISA0"}},
    {0x086, "TRISB", {"TRISB7", "TRISB6", "TRISB5", "TRISB4", "TRISB3", "TRISB2", "TRISB1", "TRISB0"}},
    {0x088, "EECON1", {"", "", "", "EEIF", "WRERR", "WREN", "WR", "RD"}},
    {0x089, "EECON2", {"", "", "", "", "", "", "", ""}},
}};

/// Bank 1 reaches the core registers and all general RAM of bank 0.
inline constexpr std::array<Mirror, 1> kPic16F84RamMirror{{{0x08C, 0x0CF, 0x00C}}};
// The RAM mirror is particular to this family, so it is joined to the common bank 1 rows. Those
// have to supply 0x080, 0x082-0x084 and 0x08A-0x08B, which no other table here covers.
inline constexpr auto kPic16F84Mirrors = joinRows(kBank1CoreMirrors, kPic16F84RamMirror);

// 0x04F - 0x00C + 1 = 68 bytes. The mirror's range 0x08C-0x0CF is this one plus 0x080, so the two
// must change together.
inline constexpr std::array<RamRange, 1> kPic16F84GeneralRam{{{0x00C, 0x04F}}};
// The gaps repeat 0x080 higher in bank 1: 0x007 with 0x087, and 0x050-0x07F with 0x0D0-0x0FF.
inline constexpr std::array<RamRange, 4> kPic16F84Unimplemented{{
    {0x007, 0x007}, {0x050, 0x07F}, {0x087, 0x087}, {0x0D0, 0x0FF},
}};

// The four rows use up every value of the two-bit field, so any configuration word matches one of
// them.
inline constexpr std::array<ConfigSetting, 4> kPic16F84Fosc{{
    {0x0000, "LP", "_LP_OSC"}, {0x0001, "XT", "_XT_OSC"}, {0x0002, "HS", "_HS_OSC"}, {0x0003, "EXTRC", "_RC_OSC"},
}};
// Active high in bit 2; the value is kept in place, not shifted down.
inline constexpr std::array<ConfigSetting, 2> kPic16F84Wdte{{{0x0000, "OFF", "_WDT_OFF"}, {0x0004, "ON", "_WDT_ON"}}};
// Active low in bit 3, so ON is the row with 0x0000.
inline constexpr std::array<ConfigSetting, 2> kPic16F84Pwrte{{{0x0000, "ON", "_PWRTE_ON"}, {0x0008, "OFF", "_PWRTE_OFF"}}};
// All ten bits move together: clear for ON, set for OFF. A mixture of set and clear bits matches
// neither row.
inline constexpr std::array<ConfigSetting, 2> kPic16F84Cp{{{0x0000, "ON", "_CP_ON"}, {0x3FF0, "OFF", "_CP_OFF"}}};

/// FOSC1:FOSC0, WDTE, PWRTE (active low) and CP, which fills bits 13 to 4.
inline constexpr std::array<ConfigField, 4> kPic16F84Config{{
    {0x0003, "FOSC", kPic16F84Fosc},
    {0x0004, "WDTE", kPic16F84Wdte},
    {0x0008, "PWRTE", kPic16F84Pwrte},
    {0x3FF0, "CP", kPic16F84Cp},
}};

/// 1K words, 64 bytes of EEPROM, two banks with 68 bytes of RAM that both reach.
inline constexpr PartMemories kPic16F84Memories{
    .programWords = 1024, .eepromBytes = 64, .banks = 2,
    .generalRam = kPic16F84GeneralRam, .sharedRam = RamRange{0x00C, 0x04F}, .mirrors = kPic16F84Mirrors,
};

// The two parts differ only in their names; a change to any table here reaches both.
inline constexpr Part kPic16F84Part = familyPart({"PIC16F84", "16f84", "p16f84.inc"}, kPic16F84Memories,
                                                 kPic16F84Registers, kPic16F84Unimplemented, kPic16F84Config);
inline constexpr Part kPic16F84APart = familyPart({"PIC16F84A", "16f84a", "p16f84a.inc"}, kPic16F84Memories,
                                                  kPic16F84Registers, kPic16F84Unimplemented, kPic16F84Config);

// Every address of both banks has to be accounted for exactly once, so moving a RAM limit also
// means editing the mirror and the gaps.
static_assert(partIsConsistent(kPic16F84Part) && coversEveryAddressOnce(kPic16F84Part));
static_assert(partIsConsistent(kPic16F84APart) && coversEveryAddressOnce(kPic16F84APart));
// Has to follow the size declared for the register array when a row is added or removed.
static_assert(kPic16F84Registers.size() == 16);

}  // namespace tavik
