// The disassembler's run: pass 1 (the loader) and pass 2 (a listing line a word).
#include "disasm/disassemble.h"

#include "disasm/annotate_register.h"
#include "disasm/decode_word.h"
#include "disasm/listing_line.h"
#include "disasm/listing_sink.h"
#include "disasm/word_list_reader.h"
#include "image/load_hex_image.h"

namespace tavik {

DecodedInstruction disassembleWord(std::string_view wordText, const DisassemblerConfig& config) {
    DecodedInstruction instruction = decodeWord(wordText, *config.profile);
    // The decoder leaves "f" only on file-register operands, so literals and program addresses,
    // marked "k", and fixed names skip the annotation. The word 0086 decodes to MOVWF with
    // register 6; the row for 06h then puts RB in place of the number and sets operandValue to -1.
    if (instruction.operand == "f") {
        annotateRegister(instruction.operandValue, instruction, *config.profile, *config.labels);
    }
    return instruction;
}

long listWordList(std::string_view wordList, const DisassemblerConfig& config, const ListingSettings& settings,
                  ListingSink& listing, PrintSurface& surface) {
    WordListReader reader(wordList);
    long wordAddress = 0;
    for (std::string_view wordText; reader.next(wordText); ++wordAddress) {
        const int address = static_cast<int>(wordAddress);
        const DecodedInstruction instruction = disassembleWord(wordText, config);
        writeListingLine(settings, wordText, address, instruction, listing);
        // The echo is a separate rendering for the window; the file's line is written whether or
        // not the surface shows anything.
        if (surface.shows()) echoListingLine(wordText, address, instruction, surface);
    }
    // One past the last address, hence the word count; an empty list gives 0.
    return wordAddress;
}

void disassemble(const std::string& inputPath, const std::string& listingPath, const DisassemblerConfig& config,
                 const ListingSettings& settings, ListingEncoding encoding, PrintSurface& surface,
                 HexImageNotes* notes) {
    runFileToFile(inputPath, listingPath, [&](ByteSource& input, ByteSink& output) {
        ListingSink listing(output, encoding);
        StringSink wordList;
        // Pass 1 reads the whole input into the list before pass 2 writes its first line.
        writeHexHLo(readHexImage(input, surface, notes), wordList);
        listWordList(wordList.text, config, settings, listing, surface);
    }, &surface);
}

}  // namespace tavik
