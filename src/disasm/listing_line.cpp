// The listing line of one word, in the file and on the window's surface.
#include "disasm/listing_line.h"

#include <string>

namespace tavik {

namespace {

// Upper-case hexadecimal digits without leading zeros; "0" for zero.
std::string_view hexDigits(int number, char (&buffer)[8]) {
    // Digits come out lowest first, so they fill the buffer from its end. The view returned points
    // into that buffer and holds only until the buffer is used again.
    char* end = buffer + sizeof buffer;
    char* digit = end;
    auto value = static_cast<unsigned>(number);
    // Tested after the first digit, so that zero still gives "0".
    do {
        *--digit = "0123456789ABCDEF"[value % 16];
        value /= 16;
    } while (value != 0);
    return {digit, static_cast<std::size_t>(end - digit)};
}

void appendLatin1(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 80h up could compare below 80h
        // and be copied singly, which is not valid UTF-8.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // Two-byte UTF-8: the top two bits, then the low six, so E9h becomes C3h A9h.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
}

}  // namespace

void writeListingLine(const ListingSettings& settings, std::string_view wordText, int wordAddress,
                      const DecodedInstruction& instruction, ListingSink& sink) {
    const char quote = settings.quoteChar;
    char buffer[8];
    if (!settings.sourceOnly) {
        sink.bytes(quote);
        // Input goes through bytes(), since text() in Shift_JIS throws for non-ASCII characters
        // its table does not hold.
        sink.bytes(wordText);
        sink.bytes(quote);
        sink.text(settings.separator);

        const std::string_view address = hexDigits(wordAddress, buffer);
        sink.bytes(quote);
        // Right-aligned to three columns: address 1Ah becomes " 1A", and a longer one is not cut.
        for (std::size_t filled = address.size(); filled < 3; ++filled) sink.bytes(' ');
        sink.text(address);
        sink.bytes(quote);
        sink.text(settings.separator);
    }

    sink.bytes(settings.mnemonicLead);
    sink.text(instruction.mnemonic);
    sink.bytes(quote);

    // The number is tested first because operand still holds the mark "f" or "k" beside it, which
    // is not printed.
    if (instruction.operandValue != -1) {
        sink.text(settings.separator);
        sink.bytes(quote);
        // The leading 0 keeps a number such as 0FFh from reading as a name in assembler source.
        sink.text("0");
        sink.text(hexDigits(instruction.operandValue, buffer));
        sink.text("h");
        sink.bytes(quote);
    } else if (!instruction.operand.empty()) {
        sink.text(settings.separator);
        sink.bytes(quote);
        sink.text(instruction.operand);
        sink.bytes(quote);
    }
    if (!instruction.second.empty()) {
        // A fixed comma, because the separator is empty in the text and assembler layouts.
        sink.text(", ");
        sink.bytes(quote);
        sink.text(instruction.second);
        sink.bytes(quote);
    }
    if (!instruction.comment.empty()) {
        sink.text(settings.separator);
        sink.bytes(quote);
        sink.text("; ");
        sink.text(instruction.comment);
        sink.bytes(quote);
    }
    // The sink collects the line until this call, which hands it to the output whole.
    sink.endLine();
}

void echoListingLine(std::string_view wordText, int wordAddress, const DecodedInstruction& instruction,
                     PrintSurface& surface) {
    char buffer[8];
    std::string line;
    appendLatin1(line, wordText);
    line += ' ';
    line += hexDigits(wordAddress, buffer);
    line += ' ';
    line += instruction.mnemonic;
    // The same precedence of number over name as in the file's line.
    if (instruction.operandValue != -1) {
        line += '0';
        line += hexDigits(instruction.operandValue, buffer);
        line += 'h';
    } else if (!instruction.operand.empty()) {
        line += ' ';
        line += instruction.operand;
    }
    if (!instruction.second.empty()) {
        line += ", ";
        line += instruction.second;
    }
    if (!instruction.comment.empty()) {
        line += "   ※";
        line += instruction.comment;
    }
    surface.printItem(line);
    surface.endLine();
}

}  // namespace tavik
