// Pass 2 of the disassembler on a whole image in memory: decode, annotate and
// write the listing line of each of 1024 words, in each layout and encoding.
#include <array>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "disasm/disassemble.h"
#include "disasm/listing_line.h"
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
    const ProgramImage image = spreadImage();
    const DisassemblerConfig& config = *findConfiguration("tavik-max-r2");
    StringSink bytes;
    ListingSink sink(bytes, encoding);
    for (auto _ : state) {
        bytes.text.clear();
        for (std::size_t address = 0; address < kImageWords; ++address) {
            const std::string_view word = image.words[address].view();
            writeListingLine(settings, word, static_cast<int>(address), disassembleWord(word, config), sink);
        }
        benchmark::DoNotOptimize(bytes.text.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kImageWords));
    state.counters["ns/word"] = benchmark::Counter(static_cast<double>(state.iterations() * kImageWords),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(listImage, text_sjis, kTextLayout, ListingEncoding::ShiftJis);
BENCHMARK_CAPTURE(listImage, csv_sjis, kCsvLayout, ListingEncoding::ShiftJis);
BENCHMARK_CAPTURE(listImage, asm_sjis, kAssemblerLayout, ListingEncoding::ShiftJis);
BENCHMARK_CAPTURE(listImage, text_utf8, kTextLayout, ListingEncoding::Utf8);
BENCHMARK_CAPTURE(listImage, csv_utf8, kCsvLayout, ListingEncoding::Utf8);
BENCHMARK_CAPTURE(listImage, asm_utf8, kAssemblerLayout, ListingEncoding::Utf8);

}  // namespace
}  // namespace tavik
