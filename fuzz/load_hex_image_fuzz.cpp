// Any bytes through the INHX8M loader: it either reads an image or reports a
// record cut short, and its list is always 1024 lines of a word and CR LF.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "counting_surface.h"
#include "common/run_error.h"
#include "image/load_hex_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tavik::ByteSource input = tavik::ByteSource::fromText(text, "fuzz.hex");
    CountingSurface surface;
    try {
        const tavik::ProgramImage image = tavik::readHexImage(input, surface);
        tavik::StringSink list;
        tavik::writeHexHLo(image, list);
        if (list.text.size() != tavik::kImageWords * 6) std::abort();
    } catch (const tavik::RunError&) {
    }
    return 0;
}
