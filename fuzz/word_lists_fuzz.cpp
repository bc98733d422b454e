// Any bytes through wordsplit and wordjoin: wordsplit takes exactly the inputs
// whose length is a multiple of four, and wordjoin gives back what wordsplit
// was given whenever that held no CR, LF or space.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/run_error.h"
#include "convert/wordjoin.h"
#include "convert/wordsplit.h"
#include "image/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tavik::ByteSource run = tavik::ByteSource::fromText(text, "fuzz.hlr");
    tavik::StringSink lines;
    try {
        tavik::wordsplit(run, lines);
    } catch (const tavik::RunError&) {
        if (size % 4 == 0) std::abort();
        return 0;
    }
    if (size % 4 != 0 || lines.text.size() != size / 4 * 6) std::abort();

    tavik::ByteSource list = tavik::ByteSource::fromText(lines.text);
    tavik::StringSink joined;
    tavik::wordjoin(list, joined);
    std::string blankFree;
    for (const char c : text) {
        if (!tavik::isWordListBlank(c)) blankFree += c;
    }
    if (joined.text != blankFree) std::abort();
    return 0;
}
