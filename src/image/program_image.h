// The program image: the first 1024 words of program memory, and its HexHLo form.
#pragma once

#include <array>
#include <cstddef>

#include "common/byte_sink.h"
#include "image/word_text.h"

namespace tavik {

/// Number of words in a program image.
inline constexpr std::size_t kImageWords = 1024;

/// The first 1024 words of program memory; "3FFF" where nothing set a word.
struct ProgramImage {
    std::array<WordText, kImageWords> words{};
};

/// Writes the image as a HexHLo list: 1024 lines, each a word and CR LF.
void writeHexHLo(const ProgramImage& image, ByteSink& sink);

}  // namespace tavik
