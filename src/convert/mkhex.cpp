// mkhex: a word list to the 128 INHX8M data records of words 0 to 1023.
#include "convert/mkhex.h"

#include "common/file_run.h"
#include "common/run_error.h"
#include "image/program_image.h"

namespace tavik {

namespace {

constexpr int kRecords = 128;
constexpr int kWordsPerRecord = 8;
static_assert(kRecords * kWordsPerRecord == kImageWords);

RunError tooFewWords(const ByteSource& input, int wholeWords, bool endsInsideAWord) {
    std::string held = "the list holds " + std::to_string(wholeWords) + (wholeWords == 1 ? " word" : " words");
    if (endsInsideAWord) held += " and ends inside the next";
    return RunError::content(input.path(), held + "; " + std::to_string(kImageWords) + " are needed");
}

// The next word of the list: CR, LF and spaces are skipped before its first
// character, and the three after it are taken as they come, whatever they are.
WordText readWord(ByteSource& input, int wordsRead) {
    WordText word;
    do {
        if (!input.read(word.chars[0])) throw tooFewWords(input, wordsRead, false);
    } while (isWordListBlank(word.chars[0]));
    for (int i = 1; i < 4; ++i) {
        if (!input.read(word.chars[i])) throw tooFewWords(input, wordsRead, true);
    }
    return word;
}

void appendHexByte(std::string& text, int value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[(value >> 4) & 0xF];
    text += kDigits[value & 0xF];
}

// Two word characters read as one byte, high digit first. A character that is
// no hexadecimal digit is copied into the record as it stands and counts 0
// here, so the checksum is the one of the record with 0 in its place.
int byteValue(char high, char low) { return digitValue(high) * 16 + digitValue(low); }

}  // namespace

void mkhex(ByteSource& input, ByteSink& output) {
    std::string line;
    int wordsRead = 0;
    for (int record = 0; record < kRecords; ++record) {
        const int address = record * kWordsPerRecord * 2;
        line.assign(":10");
        appendHexByte(line, address >> 8);
        appendHexByte(line, address & 0xFF);
        line += "00";
        // The checksum covers the byte count, both address bytes and the data;
        // the type byte is 0 and adds nothing.
        int sum = 0x10 + (address >> 8) + (address & 0xFF);
        for (int i = 0; i < kWordsPerRecord; ++i) {
            const auto [c1, c2, c3, c4] = readWord(input, wordsRead++).chars;
            line += {c3, c4, c1, c2};  // low byte first
            sum += byteValue(c3, c4) + byteValue(c1, c2);
        }
        // 256 minus the low byte of the sum, and 0 where that gives 256.
        appendHexByte(line, (0x100 - (sum & 0xFF)) & 0xFF);
        line += "\r\n";
        output.write(line);
    }
}

void mkhex(const std::string& inputPath, const std::string& outputPath) {
    runFileToFile(inputPath, outputPath, [](ByteSource& input, ByteSink& output) { mkhex(input, output); });
}

}  // namespace tavik
