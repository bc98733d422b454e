// The PIC16F877 profile.
#pragma once

#include <array>

#include "disasm/profiles/core_registers.h"
#include "disasm/profiles/device_profile.h"

namespace tavik {

/// PIC16F877: ports C to E, timers, the serial ports, capture/compare and the
/// A/D converter, on top of the core registers. Every address below 20h is a
/// register.
inline constexpr std::array<SfrEntry, 23> kF877OwnRegisters{{
    {.address = 0x07, .name = "RC", .comment = "PORTC or TRISC"},
    {.address = 0x08, .name = "", .comment = "PORTD or TRISD"},
    {.address = 0x09, .name = "", .comment = "PORTE or TRISE"},
    {.address = 0x0E, .name = "", .comment = "TNR1L or PCON or EEDATH or reserved"},
    {.address = 0x0F, .name = "", .comment = "TMR1H or 0 or EEadrH or reserved"},
    {.address = 0x10, .name = "", .comment = "T1CON or 0"},
    {.address = 0x11, .name = "", .comment = "TMR2 or SSPCON2"},
    {.address = 0x12, .name = "", .comment = "T2CON or PR2"},
    {.address = 0x13, .name = "", .comment = "SSPBUF or SSPADD"},
    {.address = 0x14, .name = "", .comment = "SSPCON or SSPSTAT"},
    {.address = 0x15, .name = "", .comment = "CCPR1L or 0"},
    {.address = 0x16, .name = "", .comment = "CCPR1H or 0"},
    {.address = 0x17, .name = "", .comment = "CCP1CON or 0"},
    {.address = 0x18, .name = "", .comment = "RCSTA or TXSTA"},
    {.address = 0x19, .name = "", .comment = "TXREG or SPBRG"},
    {.address = 0x1A, .name = "", .comment = "RCREG or 0"},
    {.address = 0x1B, .name = "", .comment = "CCPR2L or 0"},
    {.address = 0x1C, .name = "", .comment = "CCPR2H or 0"},
    {.address = 0x1D, .name = "", .comment = "CCP2CON or 0"},
    {.address = 0x1E, .name = "", .comment = "ADRESH or ADRESL"},
    {.address = 0x1F, .name = "", .comment = "ADCON0 or ADCON1"},
    {.address = 0x0C, .name = "", .comment = "PIR1 or PIE1 or EEDATA or EECON1(EEPGD x x x WRERR WREN WR RD)"},
    {.address = 0x0D, .name = "", .comment = "PIR2 or PIE2 or EEADR or EECON2"},
}};

// The own table is not in address order, as 0Ch and 0Dh stand last, so the position of an entry
// there says nothing about its address. Its 23 entries and the nine core ones make 32.
inline constexpr auto kF877Registers = withCoreRegisters(kF877OwnRegisters);

// With registers at all addresses below 20h the unimplemented list is empty. General RAM ends at
// 6Fh, before the shared range; the 36 labels of R3 take 20h to 43h. Unlike the F84 and F628, this
// device has a register at 07h, so word0067 names RC, in step with the 07h entry of the table.
inline constexpr DeviceProfile kF877{
    .name = "F877",
    .registers = kF877Registers,
    .ramLayout = {.firstGeneral = 0x20,
                  .unimplemented = {},
                  .common = CommonRam{.addresses = {0x70, 0x7F}, .text = "ユーザRAM領域(バンク共通)"}},
    .word0067 = {.operand = "RC", .comment = " TRISC (RC=07h)"},
};

// 32 is the full count of addresses from 00h to 1Fh, so a dropped entry stops the build.
static_assert(kF877Registers.size() == 32);
// Together with the size this rules out a repeated address hiding a forgotten one.
static_assert(addressesAreUnique(kF877Registers));

}  // namespace tavik
