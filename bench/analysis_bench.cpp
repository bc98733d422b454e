// The loading stage, the analysis, the wrong-part facts and the listing
// writers in process, on an 8K-word PIC16F877 program of the same shape as
// bench/list_vs_gpdasm.sh builds with gpasm.
#include <cstdio>
#include <functional>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "common/byte_source.h"
#include "firmware/load_firmware.h"
#include "identify/file_facts.h"
#include "identify/part_misfit.h"
#include "listing/list_writers.h"
#include "parts/parts.h"

namespace {

using namespace tavik;

// Routines of 17 words in every page (bank switching, a skip, a loop, a call
// to the next routine and one a page up through PCLATH), RETLW tables after.
Firmware program() {
    Firmware firmware;
    auto set = [&](int address, int word) {
        firmware.program[static_cast<std::size_t>(address)] = {static_cast<std::uint16_t>(word), 1};
    };
    set(0, 0x118A);  // bcf PCLATH, 3
    set(1, 0x120A);  // bcf PCLATH, 4
    set(2, 0x2808);  // goto 8
    set(4, 0x0009);  // retfie
    for (int page = 0; page < 4; ++page) {
        int a = page == 0 ? 8 : page * 0x800;
        for (int r = 0; r < 110; ++r, a += 17) {
            const int loop = (a + 8) & 0x7FF;
            const int words[] = {0x1683, 0x0186, 0x1283, 0x0806, 0x00A0 + r % 0x40, 0x1D03, 0x2800 | loop, 0x0AA1,
                                 0x0BA2, 0x2800 | loop, r < 109 ? 0x2000 | ((a + 17) & 0x7FF) : 0x0000,
                                 ((page + 1) & 1) ? 0x158A : 0x118A, ((page + 1) & 2) ? 0x160A : 0x120A,
                                 page < 3 ? 0x2000 | (a & 0x7FF) : 0x0000,
                                 (page & 1) ? 0x158A : 0x118A, (page & 2) ? 0x160A : 0x120A, 0x0008};
            for (int i = 0; i < 17; ++i) set(a + i, words[i]);
        }
        set(a++, 0x0782);  // addwf PCL, f
        for (; a < (page + 1) * 0x800; ++a) set(a, 0x3400 | (a & 0xFF));
    }
    return firmware;
}

void analyseProgram(benchmark::State& state) {
    const Firmware firmware = program();
    const Part& part = *findPart("16f877");
    for (auto _ : state) benchmark::DoNotOptimize(analyse(firmware, part));
}
BENCHMARK(analyseProgram)->Unit(benchmark::kMicrosecond);

// The same program cut to the program memory of a part of 1K to 8K words
// (16F627, 16F628, 16F873, 16F877): the time grows linearly.
void analyseSize(benchmark::State& state) {
    Firmware firmware = program();
    for (std::size_t a = static_cast<std::size_t>(state.range(0)); a < firmware.program.size(); ++a) firmware.program[a] = {};
    const char* key = state.range(0) <= 1024 ? "16f627" : state.range(0) <= 2048 ? "16f628" : state.range(0) <= 4096 ? "16f873" : "16f877";
    const Part& part = *findPart(key);
    for (auto _ : state) benchmark::DoNotOptimize(analyse(firmware, part));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(analyseSize)->RangeMultiplier(2)->Range(1024, 8192)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void analyseAndWrite(benchmark::State& state, ListingWriter writer) {
    const Firmware firmware = program();
    const Part& part = *findPart("16f877");
    const std::vector<Diagnostic> none;
    for (auto _ : state) {
        const Analysis analysis = analyse(firmware, part);
        StringSink out;
        writer(ListingInput{"p.hex", firmware, analysis, none}, out);
        benchmark::DoNotOptimize(out.text.data());
    }
}
BENCHMARK_CAPTURE(analyseAndWrite, text, writeTextListing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analyseAndWrite, json, writeJsonListing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analyseAndWrite, csv, writeCsvListing)->Unit(benchmark::kMicrosecond);

// The writers alone, on an analysis made once.
void writeOnly(benchmark::State& state, ListingWriter writer) {
    const Firmware firmware = program();
    const Part& part = *findPart("16f877");
    const Analysis analysis = analyse(firmware, part);
    const std::vector<Diagnostic> none;
    StringSink out;
    for (auto _ : state) {
        out.text.clear();
        writer(ListingInput{"p.hex", firmware, analysis, none}, out);
        benchmark::DoNotOptimize(out.text.data());
    }
}
BENCHMARK_CAPTURE(writeOnly, text, writeTextListing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeOnly, json, writeJsonListing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeOnly, csv, writeCsvListing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(writeOnly, source, writeSourceListing)->Unit(benchmark::kMicrosecond);

// The program as gpasm writes it: INHX8M records of eight words, CR LF.
std::string hexText(const Firmware& firmware) {
    std::string text;
    char line[64];
    for (int first = 0; first < Firmware::kMaxProgramWords; first += 8) {
        unsigned sum = 16 + ((first * 2) >> 8) + ((first * 2) & 0xFF);
        int n = std::snprintf(line, sizeof line, ":10%04X00", first * 2);
        for (int a = first; a < first + 8; ++a) {
            const unsigned word = firmware.program[static_cast<std::size_t>(a)].value;
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X%02X", word & 0xFF, word >> 8);
            sum += (word & 0xFF) + (word >> 8);
        }
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

void loadProgram(benchmark::State& state) {
    const std::string text = hexText(program());
    const Part& part = *findPart("16f877");
    for (auto _ : state) {
        ByteSource source = ByteSource::fromText(text, "p.hex");
        benchmark::DoNotOptimize(loadFirmware(source, &part));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(loadProgram)->Unit(benchmark::kMicrosecond);

// What list weighs against a part given with --device: the file's facts
// from the listing's own reading and analysis, then the part alone.
void givenPartFacts(benchmark::State& state) {
    const std::string text = hexText(program());
    const Part& part = *findPart("16f877");
    ByteSource source = ByteSource::fromText(text, "p.hex");
    const LoadedFirmware loaded = loadFirmware(source, &part);
    const Analysis analysis = analyse(loaded.firmware, part);
    const std::function<const PartCatalogue&()> noCatalogue = []() -> const PartCatalogue& {
        static const PartCatalogue kNone;
        return kNone;
    };
    for (auto _ : state) {
        const FileFacts facts = fileFactsOf(loaded, part, &analysis);
        benchmark::DoNotOptimize(misfitOf(facts, part, noCatalogue, 3));
    }
}
BENCHMARK(givenPartFacts)->Unit(benchmark::kMicrosecond);

}  // namespace
