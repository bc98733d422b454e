// Any bytes as the word list of the second pass, through every disassembler
// configuration, in every layout and both encodings: each word gives exactly
// one listing line and one window line, whatever its characters.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "counting_surface.h"
#include "disasm/disassemble.h"
#include "disasm/listing_line.h"
#include "disasm/listing_sink.h"
#include "disasm/word_list_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    constexpr const tavik::ListingSettings* kLayouts[] = {&tavik::kTextLayout, &tavik::kCsvLayout,
                                                          &tavik::kAssemblerLayout};
    for (const tavik::DisassemblerConfig& config : tavik::kDisassemblerConfigs) {
        for (const tavik::ListingSettings* settings : kLayouts) {
            for (const auto encoding : {tavik::ListingEncoding::ShiftJis, tavik::ListingEncoding::Utf8}) {
                tavik::StringSink file;
                tavik::ListingSink listing(file, encoding);
                CountingSurface surface;
                tavik::WordListReader reader(list);
                long words = 0;
                for (std::string_view wordText; reader.next(wordText); ++words) {
                    const tavik::DecodedInstruction instruction = tavik::disassembleWord(wordText, config);
                    tavik::writeListingLine(*settings, wordText, static_cast<int>(words), instruction, listing);
                    tavik::echoListingLine(wordText, static_cast<int>(words), instruction, surface);
                }
                // Word characters are never CR or LF, so the line ends count the lines.
                const auto lineEnds = std::count(file.text.begin(), file.text.end(), '\n');
                if (lineEnds != words || surface.lines != words) std::abort();
            }
        }
    }
    return 0;
}
