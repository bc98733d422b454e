// The nine registers every mid-range device has at the same addresses.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "disasm/profiles/device_profile.h"

namespace tavik {

/// The registers every mid-range device has at the same addresses: the first
/// nine rows of every register table.
inline constexpr std::array<SfrEntry, 9> kCoreRegisters{{
    {.address = 0x00, .name = "indirect", .comment = "IND0"},
    {.address = 0x02, .name = "PCL", .comment = ""},
    {.address = 0x03, .name = "STATUS", .comment = "IRP RP1 RP0 -TO -PD Z DC C"},
    {.address = 0x04, .name = "FSR", .comment = ""},
    {.address = 0x0A, .name = "PCLATH", .comment = ""},
    {.address = 0x0B, .name = "INTCON", .comment = "割り込み制御 GIE EEIE T0IE INTE RBIE T0IF INTF RBIF"},
    {.address = 0x01, .name = "", .comment = "TMR0 or OPTION(-RBPU INTEDG RTS RTE PSA PS2 PS1 PS0)"},
    {.address = 0x05, .name = "RA", .comment = "PORTA or TRISA"},
    {.address = 0x06, .name = "RB", .comment = "PORTB or TRISB"},
}};

/// A device's register table: the core rows, then the device's own rows.
template <std::size_t N>
constexpr std::array<SfrEntry, kCoreRegisters.size() + N> withCoreRegisters(const std::array<SfrEntry, N>& own) {
    std::array<SfrEntry, kCoreRegisters.size() + N> rows{};
    std::copy(own.begin(), own.end(), std::copy(kCoreRegisters.begin(), kCoreRegisters.end(), rows.begin()));
    return rows;
}

}  // namespace tavik
