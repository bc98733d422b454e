// The program image: the first 1024 words of program memory, and its HexHLo form.
#include "image/program_image.h"

#include <string>

namespace tavik {

void writeHexHLo(const ProgramImage& image, ByteSink& sink) {
    std::string text;
    text.reserve(kImageWords * 6);
    for (const WordText& word : image.words) {
        text.append(word.view());
        text.append("\r\n");
    }
    sink.write(text);
}

}  // namespace tavik
