// The three spellings of a hex number.
#include "common/hex_text.h"

namespace tavik {

// Takes the lowest four bits each round and puts their digit in front; the loop runs at least
// once, so zero gives "0".
std::string hexDigits(std::uint64_t value, int digits) {
    std::string text;
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // Pads but never cuts: with 4 digits, 0x3FF gives "03FF" and 0x12345 stays "12345".
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

std::string hexSuffixed(std::uint64_t value, int digits) { return hexDigits(value, digits) + "h"; }

std::string hexPrefixed(std::uint64_t value, int digits) { return "0x" + hexDigits(value, digits); }

}  // namespace tavik
