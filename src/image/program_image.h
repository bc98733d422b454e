#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/byte_sink.h"

namespace tavik {

/// One program word as four characters, high byte first ("3FFF"). Characters
/// taken from an input file are kept as they stand, letter case included.
struct WordText {
    std::array<char, 4> chars{'3', 'F', 'F', 'F'};

    std::string_view view() const { return {chars.data(), chars.size()}; }
    friend bool operator==(const WordText&, const WordText&) = default;
};

/// Number of words in a program image.
inline constexpr std::size_t kImageWords = 1024;

/// The first 1024 words of program memory; "3FFF" where nothing set a word.
struct ProgramImage {
    std::array<WordText, kImageWords> words{};
};

/// Writes the image as a HexHLo list: 1024 lines, each a word and CR LF.
void writeHexHLo(const ProgramImage& image, ByteSink& sink);

/// Value of one digit character: "0"-"9" count 0 to 9, "A"-"F" and "a"-"f"
/// count 10 to 15, and any other character counts 0.
constexpr int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

/// CR, LF and space: what a word list may hold before a word.
constexpr bool isWordListBlank(char c) { return c == '\r' || c == '\n' || c == ' '; }

}  // namespace tavik
