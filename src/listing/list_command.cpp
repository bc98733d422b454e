// Running list: the loading stage, the analysis and a writer, with the toolkit's usual handling of files.
#include "listing/list_command.h"

#include "analysis/analysis.h"
#include "common/file_run.h"
#include "common/run_error.h"
#include "firmware/load_firmware.h"

namespace tavik {

namespace {

// Prints each diagnostic as check does, when the reading finds it.
class PrintedDiagnostics final : public DiagnosticSink {
public:
    PrintedDiagnostics(const std::string& file, ByteSink& to) : file_(file), to_(to) {}
    void report(Diagnostic d) override { to_.write(diagnosticLine(file_, d)); }

private:
    const std::string& file_;
    ByteSink& to_;
};

}  // namespace

void listFirmware(const Part& part, const ListingFormat& format, const std::string& input, const std::string& output,
                  ByteSink& diagnostics, ByteSink& report) {
    const std::string shownName = input == "-" ? "standard input" : input;
    PrintedDiagnostics printed(shownName, diagnostics);
    runFileToFile(input, output, [&](ByteSource& source, ByteSink& out) {
        const LoadedFirmware loaded = loadFirmware(source, &part, LoadOptions{&printed});
        if (loaded.nothingRead) throw RunError::content(source.path(), "nothing could be read; no listing written");
        const Analysis analysis = analyse(loaded.firmware, part, loaded.hasErrors());
        format.write(ListingInput{shownName, loaded.firmware, analysis, loaded.diagnostics, &report, loaded.total()}, out);
    });
}

}  // namespace tavik
