// Writing the check report, as text for people and editors or as JSON for tools.
#include "listing/check_report.h"

#include "common/byte_source.h"
#include "common/json_text.h"
#include "common/run_error.h"
#include "firmware/load_firmware.h"
#include "identify/identify_report.h"
#include "listing/firmware_text.h"

namespace tavik {

namespace {

// Writes each diagnostic as the reading finds it, once `first` has had its say.
class ReportSink final : public DiagnosticSink {
public:
    // The sink keeps references to the name, the output and the callback, so all three must
    // outlive it.
    ReportSink(const std::string& file, CheckFormat format, ByteSink& out, const std::function<void()>& first)
        : file_(file), format_(format), out_(out), first_(first) {}

    void report(Diagnostic d) override {
        // Runs before every diagnostic and relies on the callback to do its work only the first
        // time.
        first_();
        if (format_ == CheckFormat::Text) {
            out_.write(diagnosticLine(file_, d));
        } else {
            // The separator goes before the item, so the last one leaves no stray comma. The
            // count, kept for JSON only, later tells the caller whether the list stayed empty.
            out_.write((++written_ == 1 ? "\n    " : ",\n    ") + diagnosticJson(d));
        }
    }

    std::uint64_t written() const { return written_; }

private:
    const std::string& file_;
    CheckFormat format_;
    ByteSink& out_;
    const std::function<void()>& first_;
    std::uint64_t written_ = 0;
};

std::string plural(std::uint64_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// How many configuration words the summary shows: the part's, or the one at
// 2007h without a part.
int configWordsShown(const Part* part) { return part != nullptr ? part->configWords : 1; }

void writeTextSummary(const std::string& file, const Part* part, const LoadedFirmware& loaded, ByteSink& out,
                      const std::string& partNote) {
    const Firmware& firmware = loaded.firmware;
    std::string text = quotedName(file) + ": " + std::string(hexFormatTitle(firmware.format));
    if (part != nullptr) text += ", " + std::string(part->name) + partNote;
    text += ": " + plural(loaded.errors, "error") + ", " + plural(loaded.warnings, "warning");
    if (loaded.notes > 0) text += ", " + plural(loaded.notes, "note");
    text += "\n";
    const Firmware::Span span = firmware.programSpan();
    text += "  program: " + plural(static_cast<std::uint64_t>(span.count), "word");
    if (span.count > 0) {
        text += ", " + hexSuffixed(static_cast<unsigned>(span.first)) + "-" + hexSuffixed(static_cast<unsigned>(span.last));
    }
    for (int index = 0; index < configWordsShown(part); ++index) {
        const FirmwareCell& cell = firmware.configWord(index);
        const std::string name = "config" + (index > 0 ? std::to_string(index + 1) : std::string()) + ":";
        // Pads the label to nine characters so that the values line up with the ID and EEPROM
        // rows: "config:" gets two spaces, "config2:" one, and a label of nine or more still gets
        // one.
        text += "\n  " + name + std::string(name.size() < 9 ? 9 - name.size() : 1, ' ');
        if (!cell.isSet()) {
            text += "not set";
        } else {
            text += hexSuffixed(cell.value);
            // Settings are named from the part's fields; without a part the bare value stands.
            if (part != nullptr) text += configSettingsText(*part, cell.value, index);
        }
    }
    if (part != nullptr && part->enhanced()) {
        text += "\n  dev ID:  " + (firmware.deviceId.isSet() ? hexSuffixed(firmware.deviceId.value) : std::string("not set"));
    }
    text += "\n  ID:      ";
    if (!firmware.hasId()) {
        text += "not set";
    } else {
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = firmware.id[static_cast<std::size_t>(i)];
            // An unset word among set ones shows as dashes, so the others can still be told apart
            // by position.
            text += (i > 0 ? " " : "") + (cell.isSet() ? hexSuffixed(cell.value) : std::string("-----"));
        }
    }
    text += "\n  EEPROM:  " + plural(static_cast<std::uint64_t>(firmware.eepromCount()), "byte") + "\n";
    out.write(text);
}

// Writes members without the braces around them: writeCheckReport has opened the object and closes
// it after this call. Addresses are decimal here, so a program ending at 3FFh gives "last": 1023.
void writeJsonSummary(const Part* part, const Firmware& firmware, ByteSink& out) {
    const Firmware::Span span = firmware.programSpan();
    std::string text = "\"format\": \"" + std::string(hexFormatName(firmware.format)) + "\",\n";
    text += "  \"program\": {\"words\": " + std::to_string(span.count);
    // Both address keys stay when no program word is set, with null as their value.
    if (span.count > 0) {
        text += ", \"first\": " + std::to_string(span.first) + ", \"last\": " + std::to_string(span.last) + "},\n";
    } else {
        text += ", \"first\": null, \"last\": null},\n";
    }
    text += "  \"id\": " + idJson(firmware);
    for (int index = 0; index < configWordsShown(part); ++index) {
        text += ",\n  \"config" + (index > 0 ? std::to_string(index + 1) : std::string()) +
                "\": " + configWordJson(part, firmware.configWord(index), index);
    }
    if (part != nullptr && part->enhanced()) {
        text += ",\n  \"device_id\": " + (firmware.deviceId.isSet() ? std::to_string(firmware.deviceId.value) : std::string("null"));
    }
    text += ",\n  \"eeprom\": {\"bytes\": " + std::to_string(firmware.eepromCount()) + "}";
    out.write(text);
}

}  // namespace

CheckPart checkPartFor(const std::string& file, const PartHandle& given, const std::string& command,
                       PartCatalogueOnce& catalogue) {
    if (given != nullptr) {
        // A part given is weighed against the file from check's own reading.
        CheckPart checked{given, "", "", "", {}, {}};
        // The lambda runs later, from writeCheckReport, so the name, the part handle and the
        // command are copied. The catalogue is held by reference and must outlive the returned
        // CheckPart.
        checked.warningsFromReading = [file, given, command, &catalogue](const LoadedFirmware* loaded) {
            return givenPartWarnings(file, *given, command, catalogue, loaded);
        };
        return checked;
    }
    const PartChoice choice = choosePart(file, given, command, catalogue);
    CheckPart checked{choice.part, "", "", "", choice.warnings, {}};
    if (!choice.identification) return checked;
    // The output format is not known here, so both branches fill what text needs and what JSON
    // needs, and writeCheckReport takes its pick. The JSON pieces start with a comma because they
    // are spliced in right after "device".
    if (choice.identified) {
        checked.summaryNote = " " + std::string(kIdentifiedNote);
        checked.jsonFields = ", \"device_identified\": true";
    } else {
        checked.textAfter = "  part:    not decided (" + choice.identification->undecidedWhy +
                            "); checked against the largest memories; the candidates, best first:\n" +
                            candidateLines(*choice.identification);
        checked.jsonFields = ", \"device_identified\": false, \"candidates\": " + candidatesJson(*choice.identification);
    }
    return checked;
}

// Files are handled one after another, and a RunError while reading one marks the run as failed
// without stopping the rest. For each file the part is chosen first, then its warnings are said,
// then diagnostics stream out during the reading, and the summary comes last.
int writeCheckReport(const std::vector<std::string>& files, const Part* givenPart, CheckFormat format, ByteSink& out,
                     ByteSink& failures, const CheckPartChooser& choose, ByteSink* warnings) {
    bool failed = false;
    const bool json = format == CheckFormat::Json;
    if (json) out.write("[");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const std::string shownName = file == "-" ? "standard input" : file;
        CheckPart chosen;
        try {
            // If this throws, `chosen` stays empty and the part below falls back to givenPart.
            if (choose) chosen = choose(file);
        } catch (const RunError&) {
            // the reading below fails the same way, and says so
        }
        const auto say = [&](const std::vector<std::string>& said) {
            for (const std::string& warning : said) {
                if (warnings != nullptr) warnings->write(warning + "\n");
            }
        };
        say(chosen.warnings);
        // A raw pointer borrowed from the handle in `chosen`, which lives until the end of this
        // iteration. With neither part it is null, and the file is read without one.
        const Part* part = chosen.part != nullptr ? chosen.part.get() : givenPart;
        // What is said of the file starts once the reading is done, or at its
        // first diagnostic: the warnings weighed from it come first.
        bool begun = false;
        const auto begin = [&](const LoadedFirmware* loaded) {
            // Reached at every diagnostic, after the reading and on failure; only the first call
            // acts. In JSON that call opens the file's object, so whatever writes a later piece of
            // it must have come through here before.
            if (begun) return;
            begun = true;
            if (chosen.warningsFromReading) say(chosen.warningsFromReading(loaded));
            if (json) {
                out.write(std::string(i > 0 ? ",\n" : "\n") + "{\"file\": " + jsonQuoted(shownName) + ", \"device\": " +
                          (part != nullptr ? jsonQuoted(part->key) : "null") + chosen.jsonFields + ",\n  \"diagnostics\": [");
            }
        };
        // A named std::function, because the sink keeps a reference to it: passing the lambda
        // directly would leave the sink with a temporary that is already gone.
        const std::function<void()> first = [&] { begin(nullptr); };
        ReportSink sink(shownName, format, out, first);
        try {
            ByteSource input(file);
            const LoadedFirmware loaded = loadFirmware(input, part, LoadOptions{&sink, true});
            // Has an effect only when no diagnostic came first, so warningsFromReading gets a real
            // reading just for a file without diagnostics.
            begin(&loaded);
            if (json) {
                // After items the bracket goes on its own line; an empty list closes at once as
                // "[]".
                out.write(sink.written() > 0 ? "\n  ],\n  " : "],\n  ");
                writeJsonSummary(part, loaded.firmware, out);
                out.write("}");
            } else {
                writeTextSummary(shownName, part, loaded, out, chosen.summaryNote);
                out.write(chosen.textAfter);
            }
            failed = failed || loaded.hasErrors();
        } catch (const RunError& error) {
            // The input can fail before any diagnostic, when the JSON object is not open yet; this
            // opens it, so that the closing pieces below fit.
            begin(nullptr);
            failed = true;
            failures.write(std::string(error.what()) + "\n");
            if (json) {
                // Diagnostics written before the failure stay in the list, which is closed here;
                // the summary's keys follow as null, and the object ends complete.
                out.write(std::string(sink.written() > 0 ? "\n  ],\n  " : "],\n  ") +
                          "\"error\": " + jsonQuoted(error.what()) +
                          ", \"format\": null, \"program\": null, \"id\": null, \"config\": null, \"eeprom\": null}");
            }
        }
    }
    // With no files this still makes a valid, empty array.
    if (json) out.write("\n]\n");
    return failed ? 1 : 0;
}

}  // namespace tavik
