// The PIC16F628 profile.
#pragma once

#include <array>

#include "disasm/profiles/core_registers.h"
#include "disasm/profiles/device_profile.h"

namespace tavik {

/// PIC16F628: timers, capture/compare, the serial port, data EEPROM and the
/// comparators, on top of the core registers.
inline constexpr std::array<SfrEntry, 16> kF628OwnRegisters{{
    {.address = 0x0C, .name = "", .comment = "PIR1(EEIF CMIF RCIF TXIF - CCP1IF TMR2IF TMR1IF) or PIE1(EEIE CMIE RCIE TXIE - CCP1IE TMR2IE TMR1IE)"},
    {.address = 0x0E, .name = "", .comment = "TMR1L or PCON"},
    {.address = 0x0F, .name = "TMR1H", .comment = "TMR1H or 0"},
    {.address = 0x10, .name = "T1CON", .comment = "T1CON(- - T1CKPS1 T1CKPS0 T1OSCEN -T1SYNC TMR1CS TMR1ON) or 0"},
    {.address = 0x11, .name = "TMR2", .comment = "TMR2 or 0"},
    {.address = 0x12, .name = "", .comment = "T2CON(- TOUTPS3 TOUTPS2 TOUTPS1 TOUTPS0 TMR2ON T2CKPS1 T2CKPS0) or PR2"},
    {.address = 0x15, .name = "CCPR1L", .comment = "CCPR1L or 0"},
    {.address = 0x16, .name = "CCPR1H", .comment = "CCPR1H or 0"},
    {.address = 0x17, .name = "CCP1CON", .comment = "CCP1CON(- - CCP1X CCP1Y CCP1M3 CCP1M2 CCP1M1 CCP1M0) or 0"},
    {.address = 0x18, .name = "", .comment = "RCSTA(SPEN RX9 SREN CREN ADDEN FERR OERR RX9D) or TXSTA(CSRC TX9 TXEN SYNC - BRGH TRMT TX9D)"},
    {.address = 0x19, .name = "", .comment = "TXREG or SPBRG"},
    {.address = 0x1A, .name = "", .comment = "RCREG or EEDATA"},
    {.address = 0x1B, .name = "EEADR", .comment = "0 or EEADR"},
    {.address = 0x1C, .name = "EECON1", .comment = "0 or EECON1(- - - EEIF WRERR WREN WR RD)"},
    {.address = 0x1D, .name = "EECON2", .comment = "0 or EECON2"},
    {.address = 0x1F, .name = "", .comment = "CMCON(C2OUT C1OUT C2INV C1INV CIS CM2 CM1 CM0) or VRCON(VREN VROE VRR - VR3 VR2 VR1 VR0)"},
}};

// Joins the device's own entries to the core ones: 16 of its own and nine from the core make the
// 25 asserted below. An address already in the core set must not be listed again in
// kF628OwnRegisters.
inline constexpr auto kF628Registers = withCoreRegisters(kF628OwnRegisters);

/// The addresses below 20h that are neither a register nor RAM.
inline constexpr std::array<AddressRange, 7> kF628Unimplemented{{
    {0x07, 0x07}, {0x08, 0x08}, {0x09, 0x09}, {0x0D, 0x0D}, {0x13, 0x13}, {0x14, 0x14}, {0x1E, 0x1E},
}};

// General RAM runs from 20h to 6Fh, 80 cells, before the shared range starts at 70h, and a label
// set has to fit in there. The 37 entries of R2 take 20h to 44h; an 81st label would land on 70h
// and fail labelsLieInGeneralRam. 07h is no register on this device, so word0067 has no name to
// give.
inline constexpr DeviceProfile kF628{
    .name = "F628",
    .registers = kF628Registers,
    .ramLayout = {.firstGeneral = 0x20,
                  .unimplemented = kF628Unimplemented,
                  .common = CommonRam{.addresses = {0x70, 0x7F}, .text = "ユーザRAM領域(Bank0,1共通)"}},
    .word0067 = {.operand = "???", .comment = ""},
};

// The 25 registers and the seven unimplemented addresses make 32, one for each address from 00h to
// 1Fh, so an address moved between the two tables changes this number.
static_assert(kF628Registers.size() == 25);
// The size alone would not notice one address entered twice in place of another.
static_assert(addressesAreUnique(kF628Registers));

}  // namespace tavik
