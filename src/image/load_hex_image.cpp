// The disassembler's INHX8M loader (readHexImage) and the unhex run (loadHexImage).
#include "image/load_hex_image.h"

#include <algorithm>

#include "common/file_run.h"
#include "common/run_error.h"

namespace tavik {

namespace {

// Reads the input for the loader, counting lines for the messages: CR LF, a
// lone CR and a lone LF each end a line.
class HexReader {
public:
    explicit HexReader(ByteSource& input) : input_(input) {}

    bool read(char& c) {
        if (!input_.read(c)) return false;
        if (previous_ == '\n' || (previous_ == '\r' && c != '\n')) ++line_;
        previous_ = c;
        return true;
    }

    long line() const { return line_; }

    // One character of the record that starts on `recordLine`.
    char next(long recordLine) {
        char c;
        if (!read(c)) {
            throw RunError::content(input_.path(), "the file ends inside the record that starts on line " +
                                                       std::to_string(recordLine));
        }
        return c;
    }

    // A field of `count` digits; a character that is no hexadecimal digit counts 0.
    int field(int count, long recordLine) {
        int value = 0;
        for (int i = 0; i < count; ++i) value = value * 16 + digitValue(next(recordLine));
        return value;
    }

private:
    ByteSource& input_;
    long line_ = 1;
    char previous_ = '\0';
};

// The words of a record that lie in program memory past the image: from word
// 1024 up to the ID locations at 2000h, where the program memory of every
// mid-range part ends.
long programWordsBeyondImage(int wordAddress, int wordCount) {
    constexpr int kProgramEnd = 0x2000;
    const int first = std::max(wordAddress, static_cast<int>(kImageWords));
    const int end = std::min(wordAddress + wordCount, kProgramEnd);
    return std::max(0, end - first);
}

}  // namespace

ProgramImage readHexImage(ByteSource& input, PrintSurface& surface, HexImageNotes* notes) {
    ProgramImage image;
    HexImageNotes seen;
    HexReader reader(input);
    char c;
    while (reader.read(c)) {
        if (c != ':') continue;
        const long line = reader.line();
        const int wordCount = reader.field(2, line) / 2;
        const int wordAddress = reader.field(4, line) / 2;
        ++seen.records;
        if (wordAddress >= static_cast<int>(kImageWords)) {
            seen.wordsBeyondImage += programWordsBeyondImage(wordAddress, wordCount);
            continue;
        }

        printNumber(surface, wordCount);
        surface.nextZone();
        printNumber(surface, wordAddress);
        surface.endLine();

        const char typeHigh = reader.next(line);
        const char typeLow = reader.next(line);
        if (typeHigh != '0' || (typeLow != '0' && typeLow != '1')) {
            if (seen.otherTypeRecords++ == 0) seen.firstOtherTypeLine = line;
        }
        if (typeLow == '1') continue;
        seen.wordsBeyondImage += programWordsBeyondImage(wordAddress, wordCount);

        for (int w = wordAddress; w < wordAddress + wordCount; ++w) {
            // Low byte first in the record, high byte first in the word text.
            const char d1 = reader.next(line);
            const char d2 = reader.next(line);
            const char d3 = reader.next(line);
            const char d4 = reader.next(line);
            if (w < static_cast<int>(kImageWords)) image.words[w].chars = {d3, d4, d1, d2};
        }
    }
    if (notes != nullptr) *notes = seen;
    return image;
}

void loadHexImage(const std::string& inputPath, const std::string& listPath, PrintSurface& surface) {
    runFileToFile(inputPath, listPath,
                  [&surface](ByteSource& input, ByteSink& list) { writeHexHLo(readHexImage(input, surface), list); },
                  &surface);
}

}  // namespace tavik
