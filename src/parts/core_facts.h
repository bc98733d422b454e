// What the mid-range core fixes for every part: where execution starts, and how STATUS selects a bank.
#pragma once

#include <cstdint>

namespace tavik {

/// Where the program starts after a reset, and where an interrupt goes.
inline constexpr int kResetVector = 0x0000;
inline constexpr int kInterruptVector = 0x0004;

/// STATUS (03h in every bank) on the classic core: IRP picks the half of the
/// register file that FSR reaches, RP1:RP0 the bank of a 7-bit operand.
inline constexpr int kStatusAddress = 0x03;
inline constexpr int kIrpBit = 7;
inline constexpr int kRp1Bit = 6;
inline constexpr int kRp0Bit = 5;
inline constexpr std::uint8_t kIrp = 1u << kIrpBit;
inline constexpr std::uint8_t kRp1 = 1u << kRp1Bit;
inline constexpr std::uint8_t kRp0 = 1u << kRp0Bit;
inline constexpr std::uint8_t kBankBits = kIrp | kRp1 | kRp0;

/// The bank (0 to 3) that RP1:RP0 of the STATUS value `status` select.
constexpr int statusBank(unsigned status) { return static_cast<int>((status & (kRp1 | kRp0)) >> kRp0Bit); }

/// The STATUS bits RP1:RP0 that select `bank` (0 to 3), every other bit clear.
constexpr std::uint8_t bankStatus(int bank) { return static_cast<std::uint8_t>((bank & 3) << kRp0Bit); }

/// The banks (bit n for bank n) of a part with `banks` banks that STATUS may
/// select, where `known` marks the STATUS bits known and `status` holds them:
/// a part of four banks decodes RP1:RP0, a smaller one RP0 alone.
constexpr unsigned banksSelected(int banks, unsigned known, unsigned status) {
    const unsigned decoded = banks == 4 ? (kRp1 | kRp0) : kRp0;
    unsigned mask = 0;
    for (int bank = 0; bank < banks; ++bank) {
        if (((bankStatus(bank) ^ status) & known & decoded) == 0) mask |= 1u << bank;
    }
    return mask;
}

static_assert(statusBank(bankStatus(3)) == 3 && statusBank(kIrp | kRp0) == 1);
static_assert(banksSelected(4, 0, 0) == 0xF && banksSelected(4, kRp0, kRp0) == 0b1010 &&
              banksSelected(4, kRp1 | kRp0, kRp1) == 0b0100 && banksSelected(2, kRp1 | kRp0, kRp1) == 0b01);

}  // namespace tavik
