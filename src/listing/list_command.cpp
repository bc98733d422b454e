// Running list: the loading stage, the analysis and a writer, with the toolkit's usual handling of files.
#include "listing/list_command.h"

#include <functional>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "common/file_run.h"
#include "common/run_error.h"
#include "firmware/load_firmware.h"
#include "listing/listing_names.h"
#include "listing/names_read.h"
#include "parts/gputils_part.h"

namespace tavik {

namespace {

// Prints each diagnostic as check does, when the reading finds it, once
// `first` has had its say.
class PrintedDiagnostics final : public DiagnosticSink {
public:
    // Keeps references only, so the file name, the sink and the function must outlive this object.
    PrintedDiagnostics(const std::string& file, ByteSink& to, const std::function<void()>& first)
        : file_(file), to_(to), first_(first) {}
    void report(Diagnostic d) override {
        // Runs ahead of every diagnostic, so `first` must bear repeated calls; the one
        // listFirmware passes does nothing after its first.
        first_();
        to_.write(diagnosticLine(file_, d));
    }

private:
    const std::string& file_;
    ByteSink& to_;
    const std::function<void()>& first_;
};

}  // namespace

void listFirmware(const Part& part, const ListingFormat& format, const std::string& input, const std::string& output,
                  ByteSink& diagnostics, ByteSink& report, const NamesChoice& namesChoice,
                  bool deviceIdentified, const BeforeDiagnostics& before) {
    // An empty `before` counts as already called, so no path below can invoke an empty function.
    bool beforeDone = !before;
    const auto beforeWithout = [&] {
        if (beforeDone) return;
        // Set ahead of the call: should `before` itself throw, the handler at the end does not
        // call it a second time.
        beforeDone = true;
        before(nullptr, nullptr);
    };
    // Has to be a named std::function, because PrintedDiagnostics keeps a reference to it; handing
    // over the lambda would bind that reference to a temporary.
    const std::function<void()> first = beforeWithout;
    try {
        const std::string shownName = input == "-" ? "standard input" : input;
        std::string namesPath = namesChoice.path;
        // Standard input has no path to look beside, so the automatic choice reads no names for
        // it.
        if (namesChoice.mode == NamesChoice::Mode::Automatic) namesPath = input == "-" ? "" : namesPathFor(input);
        if (namesChoice.mode == NamesChoice::Mode::None) namesPath.clear();
        const bool namesRequired = namesChoice.mode == NamesChoice::Mode::File;
        std::vector<NamesProblem> namesProblems;
        std::optional<ProgramNames> names;
        if (!namesPath.empty()) names = readNamesFile(namesPath, namesRequired, namesProblems);
        if (names && !names->device.empty() && partKey(names->device) != part.key) {
            namesProblems.push_back({0, "written for the " + names->device + ", read for the " + std::string(part.key)});
        }
        // The hints are needed by analyse, so they are made before the firmware is read. Problems
        // found here wait in namesProblems, because nothing may be printed before `before` has
        // been called.
        const AnalysisHints hints = names ? analysisHints(*names, part, namesProblems) : AnalysisHints{};
        PrintedDiagnostics printed(shownName, diagnostics, first);
        runFileToFile(input, output, [&](ByteSource& source, ByteSink& out) {
            const LoadedFirmware loaded = loadFirmware(source, &part, LoadOptions{&printed});
            if (loaded.nothingRead) throw RunError::content(source.path(), "nothing could be read; no listing written");
            const Analysis analysis = analyse(loaded.firmware, part, loaded.hasErrors(), hints);
            // If the call is still due, loading reported no diagnostic, and `before` can be given
            // the reading itself.
            if (!beforeDone) {
                beforeDone = true;
                const bool plain = hints.entries.empty() && hints.data.empty();
                before(&loaded, plain ? &analysis : nullptr);
            }
            ListingNames listingNames;
            if (names) {
                listingNames = checkNames(*names, analysis, namesProblems);
                listingNames.file = namesPath;
            }
            // Placed after checkNames so that its problems and those gathered earlier go out
            // together, ahead of the listing.
            reportNamesProblems(namesPath, namesProblems, diagnostics);
            ListingInput listing{shownName, loaded.firmware, analysis, loaded.diagnostics, &report, loaded.total(),
                                 names ? &listingNames : nullptr};
            listing.deviceIdentified = deviceIdentified;
            format.write(listing, out);
        });
    } catch (...) {
        beforeWithout();  // said before what ended the run
        throw;
    }
}

}  // namespace tavik
