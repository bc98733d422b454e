// Running `tavik-cli list`: loader, analysis and writer, with the toolkit's usual handling of files and failures.
#include "listing/list_command.h"

#include <cstdio>
#include <vector>

#include "analysis/analysis.h"
#include "common/file_run.h"
#include "common/run_error.h"
#include "firmware/read_firmware.h"
#include "identify/identify_report.h"
#include "listing/list_writers.h"
#include "parts/parts.h"

namespace tavik {

namespace {

constexpr std::size_t kMaxKeptDiagnostics = 10000;  // JSON keeps these; standard error gets them all

// Prints each diagnostic as check does and keeps the first ones for the JSON listing.
class ListDiagnostics final : public DiagnosticSink {
public:
    ListDiagnostics(const std::string& file, ByteSink& errors) : file_(file), errors_(errors) {}

    void report(Diagnostic d) override {
        hasErrors = hasErrors || d.severity() == Severity::Error;
        ++total;
        errors_.write(diagnosticLine(file_, d));
        if (kept.size() < kMaxKeptDiagnostics) kept.push_back(std::move(d));
    }

    bool hasErrors = false;
    std::uint64_t total = 0;
    std::vector<Diagnostic> kept;

private:
    const std::string& file_;
    ByteSink& errors_;
};

class StandardError final : public ByteSink {
public:
    void write(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }
    using ByteSink::write;
};

bool setsAnything(const Firmware& f) {
    return f.programSpan().count > 0 || f.hasId() || f.config.isSet() || f.config2.isSet() || f.eepromCount() > 0;
}

}  // namespace

int listFirmware(const std::string& device, const std::string& format, const std::string& input,
                 const std::string& output, ByteSink& errors) {
    PartChoice choice;  // keeps a part read from gputils' files alive
    try {
        PartCatalogueOnce catalogue(&errors);
        choice = choosePart(input, device, "tavik-cli list", catalogue);
    } catch (const PartDataError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    } catch (const RunError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    }
    for (const std::string& warning : choice.warnings) errors.write(warning + "\n");
    const Part* part = choice.part.get();
    if (part == nullptr) {
        if (choice.identification) {
            errors.write("tavik-cli list: " + quotedName(input) + ": which part the file is for is not decided (" +
                         choice.identification->undecidedWhy + "); the candidates, best first:\n" +
                         candidateLines(*choice.identification) + "give --device PART to choose\n");
        } else if (device.empty()) {
            errors.write("tavik-cli list: --device PART is required for " + quotedName(input == "-" ? "standard input" : input) +
                         " (a regular file can be identified; this input cannot be read twice)\nusage: tavik-cli list "
                         "[--device PART] [--format text|json|csv|source] [-o FILE] FILE\n");
        } else {
            errors.write("tavik-cli list: " + partNameProblem(device) + "\n");
        }
        return 2;
    }
    if (const std::string problem = partCoreProblem(*part, "list"); !problem.empty()) {
        errors.write("tavik-cli list: " + problem + "\n");
        return 2;
    }
    const ListingFormat* writer = findListingFormat(format);
    if (writer == nullptr) {
        errors.write("tavik-cli list: unknown format '" + format + "'\n");
        return 2;
    }
    const std::string shownName = input == "-" ? "standard input" : input;
    try {
        ListDiagnostics diagnostics(shownName, errors);
        runFileToFile(input, output, [&](ByteSource& source, ByteSink& out) {
            const Firmware firmware = readFirmware(source, part, diagnostics);
            if (diagnostics.hasErrors && !setsAnything(firmware)) {
                throw RunError::content(source.path(), "nothing could be read; no listing written");
            }
            const Analysis analysis = analyse(firmware, *part, diagnostics.hasErrors);
            ListingInput listing{shownName, firmware, analysis, diagnostics.kept, &errors, diagnostics.total};
            listing.deviceIdentified = choice.identified;
            writer->write(listing, out);
        });
        return 0;
    } catch (const RunError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    }
}

int runList(const std::string& device, const std::string& format, const std::string& input, const std::string& output) {
    StandardError errors;
    std::fflush(stdout);
    return listFirmware(device, format, input, output, errors);
}

}  // namespace tavik
