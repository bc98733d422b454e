// Word text: a program word as four characters, and the rules for reading them.
#pragma once

#include <array>
#include <string_view>

namespace tavik {

/// One program word as four characters, high byte first ("3FFF"). Characters
/// taken from an input file are kept as they stand, letter case included.
struct WordText {
    std::array<char, 4> chars{'3', 'F', 'F', 'F'};

    std::string_view view() const { return {chars.data(), chars.size()}; }
    friend bool operator==(const WordText&, const WordText&) = default;
};

/// Value of one hexadecimal digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/// Value of one digit character where any character counts: a character that
/// is no hexadecimal digit counts 0.
constexpr int digitValue(char c) {
    const int value = hexDigitValue(c);
    return value < 0 ? 0 : value;
}

/// CR, LF and space: what a word list may hold before a word.
constexpr bool isWordListBlank(char c) { return c == '\r' || c == '\n' || c == ' '; }

}  // namespace tavik
