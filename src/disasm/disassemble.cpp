#include "disasm/disassemble.h"

#include "common/atomic_output.h"
#include "common/byte_source.h"
#include "disasm/annotate_register.h"
#include "disasm/decode_word.h"
#include "disasm/listing_line.h"
#include "disasm/listing_sink.h"
#include "disasm/word_list_reader.h"
#include "image/load_hex_image.h"

namespace tavik {

DecodedInstruction disassembleWord(std::string_view wordText, const DisassemblerConfig& config) {
    DecodedInstruction instruction = decodeWord(wordText, *config.profile);
    if (instruction.operand == "f") {
        annotateRegister(instruction.operandValue, instruction, *config.profile, *config.labels);
    }
    return instruction;
}

void disassemble(const std::string& inputPath, const std::string& listingPath, const DisassemblerConfig& config,
                 const ListingSettings& settings, ListingEncoding encoding, PrintSurface& surface) {
    ByteSource input(inputPath);
    AtomicOutput output(listingPath);
    ListingSink listing(output, encoding);

    StringSink wordList;
    writeHexHLo(readHexImage(input, surface), wordList);

    WordListReader reader(wordList.text);
    int wordAddress = 0;
    for (std::string_view wordText; reader.next(wordText); ++wordAddress) {
        const DecodedInstruction instruction = disassembleWord(wordText, config);
        writeListingLine(settings, wordText, wordAddress, instruction, listing);
        if (surface.shows()) echoListingLine(wordText, wordAddress, instruction, surface);
    }
    output.commit();
}

}  // namespace tavik
