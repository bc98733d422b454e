// Running `tavik-cli list`: loader, analysis and writer, with the toolkit's usual handling of files and failures.
#include "listing/list_command.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "common/file_run.h"
#include "common/run_error.h"
#include "firmware/read_firmware.h"
#include "listing/list_writers.h"
#include "listing/listing_names.h"
#include "listing/names_read.h"
#include "parts/gputils_part.h"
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
                 const std::string& output, ByteSink& errors, const NamesChoice& namesChoice) {
    if (device.empty()) {
        std::string parts;
        for (const Part* part : kParts) parts += (parts.empty() ? "" : ", ") + std::string(part->key);
        errors.write("tavik-cli list: --device PART is required (a listing's names depend on the part); parts: " +
                     parts + "\nusage: tavik-cli list --device PART [--format text|json|csv|source] [-o FILE] FILE\n");
        return 2;
    }
    PartHandle handle;  // keeps a part read from gputils' files alive
    try {
        handle = lookupPart(device);
    } catch (const PartDataError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    }
    const Part* part = handle.get();
    if (part == nullptr) {
        errors.write("tavik-cli list: " + partNameProblem(device) + "\n");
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
    std::string namesPath = namesChoice.path;
    if (namesChoice.mode == NamesChoice::Mode::Automatic) namesPath = input == "-" ? "" : namesPathFor(input);
    if (namesChoice.mode == NamesChoice::Mode::None) namesPath.clear();
    const bool namesRequired = namesChoice.mode == NamesChoice::Mode::File;
    std::vector<NamesProblem> namesProblems;
    std::optional<ProgramNames> names;
    if (!namesPath.empty()) names = readNamesFile(namesPath, namesRequired, namesProblems);
    if (names && !names->device.empty() && partKey(names->device) != part->key) {
        namesProblems.push_back({0, "written for the " + names->device + ", read for the " + std::string(part->key)});
    }
    const AnalysisHints hints = names ? analysisHints(*names, *part, namesProblems) : AnalysisHints{};
    try {
        ListDiagnostics diagnostics(shownName, errors);
        runFileToFile(input, output, [&](ByteSource& source, ByteSink& out) {
            const Firmware firmware = readFirmware(source, part, diagnostics);
            if (diagnostics.hasErrors && !setsAnything(firmware)) {
                throw RunError::content(source.path(), "nothing could be read; no listing written");
            }
            const Analysis analysis = analyse(firmware, *part, diagnostics.hasErrors, hints);
            ListingNames listingNames;
            if (names) {
                listingNames = checkNames(*names, analysis, namesProblems);
                listingNames.file = namesPath;
            }
            reportNamesProblems(namesPath, namesProblems, errors);
            writer->write(ListingInput{shownName, firmware, analysis, diagnostics.kept, &errors, diagnostics.total,
                                       names ? &listingNames : nullptr},
                          out);
        });
        return 0;
    } catch (const RunError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    }
}

int runList(const std::string& device, const std::string& format, const std::string& input, const std::string& output,
            const NamesChoice& names) {
    StandardError errors;
    std::fflush(stdout);
    return listFirmware(device, format, input, output, errors, names);
}

}  // namespace tavik
