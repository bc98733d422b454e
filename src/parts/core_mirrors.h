// The mirrors that the classic core's register file makes the same way on every part: which banks reach the core registers.
#pragma once

#include <array>

#include "parts/part.h"

namespace tavik {

/// Bank 1 reaches INDF, PCL, STATUS, FSR, PCLATH and INTCON of bank 0.
inline constexpr std::array<Mirror, 3> kBank1CoreMirrors{{
    {0x080, 0x080, 0x000},
    {0x082, 0x084, 0x002},
    {0x08A, 0x08B, 0x00A},
}};

/// Banks 2 and 3 reach those too, and TMR0 and PORTB (bank 2) or
/// OPTION_REG and TRISB (bank 3).
inline constexpr std::array<Mirror, 8> kBanks2And3CoreMirrors{{
    {0x100, 0x104, 0x000},
    {0x106, 0x106, 0x006},
    {0x10A, 0x10B, 0x00A},
    {0x180, 0x180, 0x000},
    {0x181, 0x181, 0x081},
    {0x182, 0x184, 0x002},
    {0x186, 0x186, 0x086},
    {0x18A, 0x18B, 0x00A},
}};

/// Banks 1 to 3 reach the general RAM at 70h-7Fh.
inline constexpr std::array<Mirror, 3> kSharedTopMirrors{{
    {0x0F0, 0x0FF, 0x070},
    {0x170, 0x17F, 0x070},
    {0x1F0, 0x1FF, 0x070},
}};

/// Four banks that share 70h-7Fh (the PIC16F62x, the 8K-word PIC16F87x).
inline constexpr auto kFourBanksSharedTopMirrors = joinRows(kBank1CoreMirrors, kBanks2And3CoreMirrors, kSharedTopMirrors);

}  // namespace tavik
