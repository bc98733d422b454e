// Any bytes as a part header and linker script (split at the first NUL byte):
// the reader either gives a part whose tables keep their promises or throws
// PartDataError naming the file; it never crashes or throws anything else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "parts/gputils_part.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\0');
    tavik::PartFiles files{"p16x.inc", std::string(text.substr(0, split)), "16x_g.lkr",
                           split == std::string_view::npos ? std::string() : std::string(text.substr(split + 1))};
    try {
        const auto loaded = tavik::readGputilsPart("16x", std::move(files));
        const tavik::Part& part = loaded->part;
        if (!tavik::partIsConsistent(part)) std::abort();
        for (int address = 0; address < part.banks * tavik::kBankSize; ++address) {
            const tavik::RamCell cell = tavik::ramCell(part, address);
            if (cell.home > address) std::abort();
        }
        for (std::uint16_t word = 0; word < 0x40; ++word) (void)tavik::decodeConfig(part, word);
    } catch (const tavik::PartDataError& error) {
        const std::string_view message = error.what();
        if (message.rfind("p16x.inc", 0) != 0 && message.rfind("16x_g.lkr", 0) != 0) std::abort();
    }
    return 0;
}
