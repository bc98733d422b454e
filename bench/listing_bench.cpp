// Pass 2 of the disassembler on a whole image in memory: decode, annotate and
// write the listing line of each of 1024 words, in each layout and encoding.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "disasm/disassemble.h"
#include "disasm/listing_sink.h"
#include "disasm/profiles/disassembler_programs.h"
#include "image/program_image.h"

namespace tavik {
namespace {

// Words spread over the whole instruction space, so that every kind of line
// occurs: register names, RAM comments in Japanese, literals, messages.
ProgramImage spreadImage() {
    ProgramImage image;
    char text[8];
    for (std::size_t i = 0; i < kImageWords; ++i) {
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>((i * 0x10 + i / 64) % 0x4000));
        image.words[i].chars = {text[0], text[1], text[2], text[3]};
    }
    return image;
}

void listImage(benchmark::State& state, const ListingSettings& settings, ListingEncoding encoding) {
    StringSink wordList;
    writeHexHLo(spreadImage(), wordList);
    StringSink bytes;
    ListingSink sink(bytes, encoding);
    NullSurface surface;
    for (auto _ : state) {
        bytes.text.clear();
        listWordList(wordList.text, kTavikMaxR2, settings, sink, surface);
        benchmark::DoNotOptimize(bytes.text.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kImageWords));
    state.counters["ns/word"] = benchmark::Counter(static_cast<double>(state.iterations() * kImageWords),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One benchmark per layout and encoding, named "text_sjis" and so on.
const bool kRegistered = [] {
    for (const auto& [encodingName, encoding] : kListingEncodings) {
        for (const ListingLayout& layout : kListingLayouts) {
            const std::string name = "listImage/" + std::string(layout.cliName) + "_" + std::string(encodingName);
            benchmark::RegisterBenchmark(name.c_str(), listImage, layout.settings, encoding);
        }
    }
    return true;
}();

}  // namespace
}  // namespace tavik
