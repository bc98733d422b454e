// Numbers in hex as the toolkit's messages and listings write them: upper case, zero-padded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tavik {

/// `value` in upper-case hex, at least `digits` digits: "03FF".
std::string hexDigits(std::uint64_t value, int digits);

/// As the datasheets write an address or a word: "03FFh".
std::string hexSuffixed(std::uint64_t value, int digits = 4);

/// As the assemblers write it: "0x03FF".
std::string hexPrefixed(std::uint64_t value, int digits);

/// The low `digits` hex digits of `value` (upper case) written at `out`,
/// without a terminator: for texts built a field at a time.
inline void putHexDigits(char* out, unsigned value, int digits) {
    // Two digits a byte, from a table of all 256.
    static constexpr std::array<char, 512> kPairs = [] {
        std::array<char, 512> pairs{};
        for (int i = 0; i < 256; ++i) {
            pairs[static_cast<std::size_t>(2 * i)] = "0123456789ABCDEF"[i >> 4];
            pairs[static_cast<std::size_t>(2 * i + 1)] = "0123456789ABCDEF"[i & 0xF];
        }
        return pairs;
    }();
    int i = digits;
    for (; i >= 2; i -= 2, value >>= 8) std::memcpy(out + i - 2, &kPairs[(value & 0xFFu) * 2], 2);
    if (i == 1) out[0] = "0123456789ABCDEF"[value & 0xF];
}

}  // namespace tavik
