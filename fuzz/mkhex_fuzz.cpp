// Any bytes through mkhex: either it refuses a list that is too short, or it
// writes 128 records that the loader reads back into the words it was given.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/print_surface.h"
#include "common/run_error.h"
#include "convert/mkhex.h"
#include "image/load_hex_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tavik::ByteSource list = tavik::ByteSource::fromText(text, "fuzz.hl");
    tavik::StringSink records;
    try {
        tavik::mkhex(list, records);
    } catch (const tavik::RunError&) {
        return 0;
    }
    if (records.text.size() != 128 * 45) std::abort();

    // The words as mkhex read them: blanks skipped before each word only.
    tavik::ProgramImage expected;
    std::size_t at = 0;
    for (tavik::WordText& word : expected.words) {
        while (tavik::isWordListBlank(text[at])) ++at;
        for (char& c : word.chars) c = text[at++];
    }
    tavik::ByteSource back = tavik::ByteSource::fromText(records.text);
    tavik::MemorySurface surface;
    if (tavik::readHexImage(back, surface).words != expected.words) std::abort();
    return 0;
}
