// Any bytes as the word list of the second pass: the first byte picks the
// disassembler configuration, the layout and the encoding, the rest is the
// list. Each word gives exactly one listing line and one window line,
// whatever its characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "counting_surface.h"
#include "disasm/disassemble.h"
#include "disasm/listing_line.h"
#include "disasm/listing_sink.h"
#include "disasm/word_list_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr const tavik::ListingSettings* kLayouts[] = {&tavik::kTextLayout, &tavik::kCsvLayout,
                                                          &tavik::kAssemblerLayout};
    const unsigned choice = data[0];
    const tavik::DisassemblerConfig& config = tavik::kDisassemblerConfigs[choice % 7];
    const tavik::ListingSettings& settings = *kLayouts[choice / 7 % 3];
    const auto encoding = choice / 21 % 2 == 0 ? tavik::ListingEncoding::ShiftJis : tavik::ListingEncoding::Utf8;
    const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);

    tavik::StringSink file;
    tavik::ListingSink listing(file, encoding);
    CountingSurface surface;
    tavik::WordListReader reader(list);
    long words = 0;
    for (std::string_view wordText; reader.next(wordText); ++words) {
        const tavik::DecodedInstruction instruction = tavik::disassembleWord(wordText, config);
        tavik::writeListingLine(settings, wordText, static_cast<int>(words), instruction, listing);
        tavik::echoListingLine(wordText, static_cast<int>(words), instruction, surface);
    }
    // Word characters are never CR or LF, so the line ends count the lines.
    long lineEnds = 0;
    for (const char c : file.text) lineEnds += c == '\n';
    if (lineEnds != words || surface.lines != words) std::abort();
    return 0;
}
