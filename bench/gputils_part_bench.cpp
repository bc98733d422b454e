// Reading one part from gputils' files, as a command does once per run: the
// largest classic header (p16f946.inc) and the largest enhanced one
// (p16f1619.inc), from text already in memory and from the files, and
// finding the part's files among gputils' folders.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "parts/gputils_catalogue.h"
#include "parts/parts.h"

namespace {

constexpr const char* kPart = "16f946";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void readFromText(benchmark::State& state) {
    const std::string header = slurp("/usr/share/gputils/header/p16f946.inc");
    const std::string linker = slurp("/usr/share/gputils/lkr/16f946_g.lkr");
    if (header.empty() || linker.empty()) {
        state.SkipWithError("gputils' part files are not installed");
        return;
    }
    for (auto _ : state) {
        auto part = tavik::readGputilsPart(kPart, tavik::PartFiles{"p16f946.inc", header, "16f946_g.lkr", linker});
        benchmark::DoNotOptimize(part);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (header.size() + linker.size())));
}
BENCHMARK(readFromText)->Unit(benchmark::kMicrosecond);

// The largest enhanced-core header (p16f1619.inc, 149 KB): 32 banks.
void readEnhancedFromText(benchmark::State& state) {
    const std::string header = slurp("/usr/share/gputils/header/p16f1619.inc");
    const std::string linker = slurp("/usr/share/gputils/lkr/16f1619_g.lkr");
    if (header.empty() || linker.empty()) {
        state.SkipWithError("gputils' part files are not installed");
        return;
    }
    for (auto _ : state) {
        auto part = tavik::readGputilsPart("16f1619", tavik::PartFiles{"p16f1619.inc", header, "16f1619_g.lkr", linker});
        benchmark::DoNotOptimize(part);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (header.size() + linker.size())));
}
BENCHMARK(readEnhancedFromText)->Unit(benchmark::kMicrosecond);

void lookUpFromFiles(benchmark::State& state) {
    for (auto _ : state) {
        auto part = tavik::lookupPart(kPart);
        if (part == nullptr) {
            state.SkipWithError("gputils' part files are not installed");
            return;
        }
        benchmark::DoNotOptimize(part);
    }
}
BENCHMARK(lookUpFromFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
