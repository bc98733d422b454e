// Any bytes as the word list of the second pass: the first byte picks the
// disassembler configuration, the layout and the encoding, the rest is the
// list. Each word gives exactly one listing line and one window line,
// whatever its characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "counting_surface.h"
#include "disasm/disassemble.h"
#include "disasm/listing_sink.h"
#include "disasm/profiles/disassembler_programs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavik;
    if (size == 0) return 0;
    constexpr std::size_t kConfigs = kDisassemblerConfigs.size();
    constexpr std::size_t kLayouts = kListingLayouts.size();
    constexpr std::size_t kEncodings = kListingEncodings.size();
    static_assert(kConfigs * kLayouts * kEncodings <= 256, "one byte picks them all");
    const std::size_t choice = data[0];
    const DisassemblerConfig& config = *kDisassemblerConfigs[choice % kConfigs];
    const ListingSettings& settings = kListingLayouts[choice / kConfigs % kLayouts].settings;
    const ListingEncoding encoding = kListingEncodings[choice / (kConfigs * kLayouts) % kEncodings].second;
    const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);

    StringSink file;
    ListingSink listing(file, encoding);
    CountingSurface surface;
    const long words = listWordList(list, config, settings, listing, surface);
    // Word characters are never CR or LF, so the line ends count the lines.
    long lineEnds = 0;
    for (const char c : file.text) lineEnds += c == '\n';
    if (lineEnds != words || surface.lines != words) std::abort();
    return 0;
}
