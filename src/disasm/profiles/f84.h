// The PIC16F84 profile.
#pragma once

#include <array>

#include "disasm/profiles/core_registers.h"
#include "disasm/profiles/device_profile.h"

namespace tavik {

/// PIC16F84: the core registers and the data EEPROM's two addresses.
inline constexpr std::array<SfrEntry, 2> kF84OwnRegisters{{
    {.address = 0x08, .name = "", .comment = "EEDATA or EECON1(x x x EEIF WRERR WREN WR RD)"},
    {.address = 0x09, .name = "", .comment = "EEADR or EECON2"},
}};

inline constexpr auto kF84Registers = withCoreRegisters(kF84OwnRegisters);

/// 07h and everything from 50h up hold no RAM.
inline constexpr std::array<AddressRange, 2> kF84Unimplemented{{{0x07, 0x07}, {0x50, 0x7F}}};

inline constexpr DeviceProfile kF84{
    .name = "F84",
    .registers = kF84Registers,
    .ramLayout = {.firstGeneral = 0x0C, .unimplemented = kF84Unimplemented, .common = std::nullopt},
    .word0067 = {.operand = "???", .comment = ""},
};

static_assert(kF84Registers.size() == 11);
static_assert(addressesAreUnique(kF84Registers));

}  // namespace tavik
