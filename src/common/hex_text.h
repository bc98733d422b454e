// Numbers in hex as the toolkit's messages and listings write them: upper case, zero-padded.
#pragma once

#include <cstdint>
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
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = "0123456789ABCDEF"[value & 0xF];
}

}  // namespace tavik
