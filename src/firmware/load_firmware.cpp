// The loading stage: the reader, the diagnostics kept and counted, the verdict.
#include "firmware/load_firmware.h"

#include <string>

#include "common/hex_text.h"
#include "firmware/read_firmware.h"

namespace tavik {

namespace {

// Counts and keeps each diagnostic, and shows it to the watcher.
class Tally final : public DiagnosticSink {
public:
    explicit Tally(DiagnosticSink* watcher) : watcher_(watcher) {}

    void report(Diagnostic d) override {
        const Severity severity = d.severity();
        ++(severity == Severity::Error ? errors : severity == Severity::Warning ? warnings : notes);
        if (watcher_ != nullptr) watcher_->report(d);
        if (diagnostics.size() < kMaxKeptDiagnostics) diagnostics.push_back(std::move(d));
    }

    std::vector<Diagnostic> diagnostics;
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    std::uint64_t notes = 0;

private:
    DiagnosticSink* watcher_;
};

bool setsAnything(const Firmware& f) {
    bool config = f.deviceId.isSet();
    for (int index = 0; index < 2 + static_cast<int>(f.configMore.size()); ++index) config = config || f.configWord(index).isSet();
    return f.programSpan().count > 0 || f.hasId() || config || f.eepromCount() > 0;
}

// Program words without one at 0000h (a linker that put the code at the end
// of page 0): the chip starts at 0000h all the same, on erased words, which
// is worth a note, at the line of the lowest word the file sets.
void noteMissingResetVector(const Firmware& firmware, DiagnosticSink& sink) {
    const Firmware::Span span = firmware.programSpan();
    if (span.count == 0 || span.first == 0 || firmware.wideWord(0).isSet()) return;
    sink.report(Diagnostic{firmware.program[static_cast<std::size_t>(span.first)].line, 1, DiagnosticKind::NoReset,
                           "no word at 0000h: the reset vector is not set (the lowest program word is " +
                               hexSuffixed(static_cast<unsigned>(span.first)) + "; the chip runs the erased words, 3FFFh, up to it)"});
}

}  // namespace

LoadedFirmware loadFirmware(ByteSource& source, const Part* part, const LoadOptions& options) {
    Tally tally(options.watcher);
    // The reading's firmware is moved in whole: a LoadedFirmware made first
    // would clear a program memory of its own for nothing.
    Firmware firmware = readFirmware(source, part, tally);
    if (options.noteMissingReset) noteMissingResetVector(firmware, tally);
    const bool nothingRead = tally.errors > 0 && !setsAnything(firmware);
    return LoadedFirmware{.firmware = std::move(firmware),
                          .diagnostics = std::move(tally.diagnostics),
                          .errors = tally.errors,
                          .warnings = tally.warnings,
                          .notes = tally.notes,
                          .nothingRead = nothingRead};
}

}  // namespace tavik
