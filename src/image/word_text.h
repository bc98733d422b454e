// Word text: a program word as four characters, and the rules for reading them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavik {

/// One program word as four characters, high byte first ("3FFF"). Characters
/// taken from an input file are kept as they stand, letter case included.
struct WordText {
    std::array<char, 4> chars{'3', 'F', 'F', 'F'};

    std::string_view view() const { return {chars.data(), chars.size()}; }
    friend bool operator==(const WordText&, const WordText&) = default;
};

/// Each byte's value as a hexadecimal digit, either case; -1 for any other.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c) {
        values[static_cast<std::size_t>(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                                              : -1);
    }
    return values;
}();

/// Value of one hexadecimal digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }

/// Value of one digit character where any character counts: a character that
/// is no hexadecimal digit counts 0.
constexpr int digitValue(char c) {
    const int value = hexDigitValue(c);
    return value < 0 ? 0 : value;
}

/// CR, LF and space: what a word list may hold before a word.
constexpr bool isWordListBlank(char c) { return c == '\r' || c == '\n' || c == ' '; }

}  // namespace tavik
