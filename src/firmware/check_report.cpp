// Writing the check report, as text for people and editors or as JSON for tools.
#include "firmware/check_report.h"

#include <cstdio>

#include "common/atomic_output.h"
#include "common/byte_source.h"
#include "common/json_text.h"
#include "common/run_error.h"
#include "firmware/read_firmware.h"
#include "identify/identify_report.h"
#include "parts/parts.h"

namespace tavik {

namespace {

// Pads to four upper-case digits: 3FFh becomes "03FFh". A larger value keeps all its digits, and
// even eight of them with the "h" and the ending zero fit the buffer.
std::string hex4(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04Xh", value);
    return text;
}

// Writes each diagnostic as it comes and counts them.
class ReportSink final : public DiagnosticSink {
public:
    // Keeps references to the file name and the output, so both must outlive the sink. The counts
    // start at zero, which is why each file gets a sink of its own.
    ReportSink(const std::string& file, CheckFormat format, ByteSink& out) : file_(file), format_(format), out_(out) {}

    // The count goes up before anything is written; the JSON branch relies on that order to
    // recognise the first entry.
    void report(Diagnostic d) override {
        const Severity severity = d.severity();
        (severity == Severity::Error ? errors : severity == Severity::Warning ? warnings : notes)++;
        if (format_ == CheckFormat::Text) {
            out_.write(diagnosticLine(file_, d));
        } else {
            // total() already includes this diagnostic, so 1 means the first: it gets a line break
            // alone, later ones a comma as well, and no comma is left hanging at the end. The
            // closing bracket is left to writeCheckReport, which knows when the file is done.
            out_.write(std::string(total() == 1 ? "\n" : ",\n") + "    {\"line\": " + std::to_string(d.line) +
                       ", \"column\": " + std::to_string(d.column) + ", \"severity\": \"" +
                       std::string(severityName(severity)) + "\", \"kind\": \"" + std::string(kindName(d.kind)) +
                       "\", \"message\": " + jsonQuoted(d.message) + "}");
        }
    }

    std::uint64_t total() const { return errors + warnings + notes; }

    // Only this count makes the run fail; warnings and notes leave the exit status alone.
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    std::uint64_t notes = 0;

private:
    const std::string& file_;
    CheckFormat format_;
    ByteSink& out_;
};

// Just 1 takes the singular, so zero reads "0 errors". The plural is a bare "s", which limits it
// to words that form it that way.
std::string plural(std::uint64_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Whatever is not Inhx32 is named INHX8M, so a further format needs its own branch here.
std::string formatName(HexFormat format, bool upper) {
    if (format == HexFormat::Inhx32) return upper ? "INHX32" : "inhx32";
    return upper ? "INHX8M" : "inhx8m";
}

// Gathers the block in one string and writes it once, after the diagnostics. Without a part the
// raw config word is still shown, but its fields, the further config words and the device ID are
// left out, since the part decides how they are read and whether they exist.
void writeTextSummary(const std::string& file, const Part* part, const Firmware& firmware, const ReportSink& sink,
                      ByteSink& out, const std::string& partNote) {
    std::string text = quotedName(file) + ": " + formatName(firmware.format, true);
    if (part != nullptr) text += ", " + std::string(part->name) + partNote;
    text += ": " + plural(sink.errors, "error") + ", " + plural(sink.warnings, "warning");
    if (sink.notes > 0) text += ", " + plural(sink.notes, "note");
    text += "\n";
    const Firmware::Span span = firmware.programSpan();
    text += "  program: " + plural(static_cast<std::uint64_t>(span.count), "word");
    // The addresses are shown only for a non-empty program; with no words there is no range to
    // name.
    if (span.count > 0) text += ", " + hex4(static_cast<unsigned>(span.first)) + "-" + hex4(static_cast<unsigned>(span.last));
    text += "\n  config:  ";
    if (!firmware.config.isSet()) {
        text += "not set";
    } else {
        text += hex4(firmware.config.value);
        if (part != nullptr) {
            for (const DecodedField& field : decodeConfig(*part, firmware.config.value)) {
                text += " " + std::string(field.field) + "=" + std::string(field.setting);
            }
        }
    }
    // The second word has its own member in Firmware and is decoded with index 1; the words after
    // it go through configWord in the loop below.
    if (part != nullptr && part->configWords > 1) {
        text += "\n  config2: ";
        if (!firmware.config2.isSet()) {
            text += "not set";
        } else {
            text += hex4(firmware.config2.value);
            for (const DecodedField& field : decodeConfig(*part, firmware.config2.value, 1)) {
                text += " " + std::string(field.field) + "=" + std::string(field.setting);
            }
        }
    }
    // Indexes count from zero and labels from one, so index 2 is printed as "config3". The null
    // test stands in the loop condition, ahead of the first use of part.
    for (int index = 2; part != nullptr && index < part->configWords; ++index) {
        const FirmwareCell& cell = firmware.configWord(index);
        text += "\n  config" + std::to_string(index + 1) + ": ";
        if (!cell.isSet()) {
            text += "not set";
        } else {
            text += hex4(cell.value);
            for (const DecodedField& field : decodeConfig(*part, cell.value, index)) {
                text += " " + std::string(field.field) + "=" + std::string(field.setting);
            }
        }
    }
    if (part != nullptr && part->enhanced()) {
        text += "\n  dev ID:  " + (firmware.deviceId.isSet() ? hex4(firmware.deviceId.value) : std::string("not set"));
    }
    text += "\n  ID:      ";
    if (!firmware.hasId()) {
        text += "not set";
    } else {
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = firmware.id[static_cast<std::size_t>(i)];
            // One set ID word is enough to show the row, so single words may still be unset; the
            // five dashes are as wide as "3FFFh" and keep the columns in line.
            text += (i > 0 ? " " : "") + (cell.isSet() ? hex4(cell.value) : std::string("-----"));
        }
    }
    text += "\n  EEPROM:  " + plural(static_cast<std::uint64_t>(firmware.eepromCount()), "byte") + "\n";
    out.write(text);
}

// Writes only members, not a whole object: the caller has opened the object and closed its
// diagnostics list, and adds the final brace. Numbers are decimal here where the text report uses
// hexadecimal, and an unset value becomes null.
void writeJsonSummary(const Part* part, const Firmware& firmware, ByteSink& out) {
    const Firmware::Span span = firmware.programSpan();
    std::string text = "\"format\": \"" + formatName(firmware.format, false) + "\",\n";
    text += "  \"program\": {\"words\": " + std::to_string(span.count);
    if (span.count > 0) {
        // Both branches close the "program" object, so first and last are present even for an
        // empty program.
        text += ", \"first\": " + std::to_string(span.first) + ", \"last\": " + std::to_string(span.last) + "},\n";
    } else {
        text += ", \"first\": null, \"last\": null},\n";
    }
    text += "  \"id\": ";
    if (!firmware.hasId()) {
        text += "null";
    } else {
        text += "[";
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = firmware.id[static_cast<std::size_t>(i)];
            text += (i > 0 ? ", " : "") + (cell.isSet() ? std::to_string(cell.value) : std::string("null"));
        }
        text += "]";
    }
    text += ",\n  \"config\": {\"word\": " + (firmware.config.isSet() ? std::to_string(firmware.config.value) : "null") +
            ", \"fields\": {";
    // With no part or no config word the loop is skipped and "fields" stays an empty object, so
    // readers find the same shape in either case.
    if (part != nullptr && firmware.config.isSet()) {
        bool first = true;
        for (const DecodedField& field : decodeConfig(*part, firmware.config.value)) {
            text += (first ? "" : ", ") + jsonQuoted(field.field) + ": " + jsonQuoted(field.setting);
            first = false;
        }
    }
    text += "}}";
    if (part != nullptr && part->configWords > 1) {
        text += ",\n  \"config2\": {\"word\": " +
                (firmware.config2.isSet() ? std::to_string(firmware.config2.value) : "null") + ", \"fields\": {";
        bool first = true;
        // An unset word loops over an empty vector, which leaves "fields" as {} beside a null
        // word. The key itself appears only for parts with more than one config word.
        for (const DecodedField& field : firmware.config2.isSet() ? decodeConfig(*part, firmware.config2.value, 1)
                                                                  : std::vector<DecodedField>{}) {
            text += (first ? "" : ", ") + jsonQuoted(field.field) + ": " + jsonQuoted(field.setting);
            first = false;
        }
        text += "}}";
    }
    // Same numbering as in the text summary: index 2 gives the key "config3".
    for (int index = 2; part != nullptr && index < part->configWords; ++index) {
        const FirmwareCell& cell = firmware.configWord(index);
        text += ",\n  \"config" + std::to_string(index + 1) + "\": {\"word\": " + (cell.isSet() ? std::to_string(cell.value) : "null") +
                ", \"fields\": {";
        bool first = true;
        for (const DecodedField& field : cell.isSet() ? decodeConfig(*part, cell.value, index) : std::vector<DecodedField>{}) {
            text += (first ? "" : ", ") + jsonQuoted(field.field) + ": " + jsonQuoted(field.setting);
            first = false;
        }
        text += "}}";
    }
    if (part != nullptr && part->enhanced()) {
        text += ",\n  \"device_id\": " + (firmware.deviceId.isSet() ? std::to_string(firmware.deviceId.value) : std::string("null"));
    }
    text += ",\n  \"eeprom\": {\"bytes\": " + std::to_string(firmware.eepromCount()) + "}";
    out.write(text);
}

// Program words without one at 0000h (a linker that put the code at the end
// of page 0): the chip starts at 0000h all the same, on erased words, which
// is worth a note, at the line of the lowest word the file sets.
void noteMissingResetVector(const Firmware& firmware, DiagnosticSink& sink) {
    const Firmware::Span span = firmware.programSpan();
    // The empty case must be ruled out first, because span.first is used as an index below. A word
    // at 0 in wideProgram also counts as a reset vector, even when the span starts higher.
    if (span.count == 0 || span.first == 0 || firmware.wideProgram[0].isSet()) return;
    // With a lowest word at 7C0h, for example, the message names 07C0h and the note points at the
    // line that set it.
    sink.report(Diagnostic{firmware.program[static_cast<std::size_t>(span.first)].line, 1, DiagnosticKind::NoReset,
                           "no word at 0000h: the reset vector is not set (the lowest program word is " +
                               hex4(static_cast<unsigned>(span.first)) +
                               "; the chip runs the erased words, 3FFFh, up to it)"});
}

// Without --device: the part identification decides, or none and the
// candidates; with it: warnings when strong evidence stands against it.
CheckPart checkPartFor(const std::string& file, const std::string& device, bool json, PartCatalogueOnce& catalogue) {
    const PartChoice choice = choosePart(file, device, "tavik-cli check", catalogue);
    CheckPart checked{choice.part, "", "", "", choice.warnings};
    // For a named device, or when nothing was identified, only the part and the warnings are
    // passed on and the three texts stay empty. The test also guards the uses of
    // choice.identification below.
    if (!device.empty() || !choice.identification) return checked;
    if (choice.identified) {
        // Both texts are spliced in as they are: the leading space separates the note from the
        // part's name, and the leading comma of the JSON fields continues the object after
        // "device".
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

// Standard error, unbuffered.
class ErrorSink final : public ByteSink {
public:
    // Writes by length, so the view needs no ending zero.
    void write(std::string_view bytes) override {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    }
    using ByteSink::write;
};

}  // namespace

// For each file: choose the part, pass on the warnings, read with a fresh sink, then write the
// summary. A RunError ends only the file it came from, and the loop goes on with the next.
int writeCheckReport(const std::vector<std::string>& files, const Part* givenPart, CheckFormat format, ByteSink& out,
                     ByteSink& errors, const CheckPartChooser& choose) {
    bool failed = false;
    const bool json = format == CheckFormat::Json;
    if (json) out.write("[");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        // Only the shown name changes for "-"; the chooser and ByteSource still get the original
        // argument.
        const std::string shownName = file == "-" ? "standard input" : file;
        CheckPart chosen;
        try {
            if (choose) chosen = choose(file);
        } catch (const RunError&) {
            // the reading below fails the same way, and says so
        }
        for (const std::string& warning : chosen.warnings) errors.write(warning + "\n");
        // The part chosen for this file goes before the common one, which also steps in when
        // choosing threw and left chosen empty. The pointer is borrowed from chosen, so chosen has
        // to live until the summary is written.
        const Part* part = chosen.part != nullptr ? chosen.part.get() : givenPart;
        if (json) {
            // The object is opened before reading starts, because diagnostics are written as they
            // are found. From here on both the normal path and the catch block have to close the
            // list and the object.
            out.write(std::string(i > 0 ? ",\n" : "\n") + "{\"file\": " + jsonQuoted(shownName) + ", \"device\": " +
                      (part != nullptr ? jsonQuoted(part->key) : "null") + chosen.jsonFields + ",\n  \"diagnostics\": [");
        }
        ReportSink sink(shownName, format, out);
        try {
            ByteSource input(file);
            const Firmware firmware = readFirmware(input, part, sink);
            // Must come after reading and before the list is closed and the counts are printed, so
            // that the note appears in both.
            noteMissingResetVector(firmware, sink);
            if (json) {
                // With entries the bracket goes on a new line; an empty list closes at once as
                // "[]".
                out.write(sink.total() > 0 ? "\n  ],\n  " : "],\n  ");
                writeJsonSummary(part, firmware, out);
                out.write("}");
            } else {
                writeTextSummary(shownName, part, firmware, sink, out, chosen.summaryNote);
                out.write(chosen.textAfter);
            }
            failed = failed || sink.errors > 0;
        } catch (const RunError& error) {
            failed = true;
            errors.write(std::string("tavik-cli: ") + error.what() + "\n");
            if (json) {
                // Diagnostics written before the failure stay in the list. The summary keys follow
                // as null next to "error", so the object remains valid JSON.
                out.write(std::string(sink.total() > 0 ? "\n  ],\n  " : "],\n  ") +
                          "\"error\": " + jsonQuoted(error.what()) +
                          ", \"format\": null, \"program\": null, \"id\": null, \"config\": null, \"eeprom\": null}");
            }
        }
    }
    if (json) out.write("\n]\n");
    // An empty file list gives an empty array in JSON and status 0.
    return failed ? 1 : 0;
}

// The device name is settled before standard output is opened, so an unknown name ends with status
// 2 and no partial report. Unreadable part data gives 1.
int runCheck(const std::vector<std::string>& files, const std::string& device, bool json) {
    ErrorSink errors;
    PartHandle handle;  // keeps a part read from gputils' files alive
    const Part* part = nullptr;
    if (!device.empty()) {
        try {
            handle = lookupPart(device);
        } catch (const PartDataError& error) {
            errors.write(std::string("tavik-cli: ") + error.what() + "\n");
            return 1;
        }
        part = handle.get();
        if (part == nullptr) {
            errors.write("tavik-cli check: " + partNameProblem(device) + "\n");
            return 2;
        }
    }
    try {
        AtomicOutput out("-");
        // One catalogue serves all files of the run, passed by reference to each choice.
        PartCatalogueOnce catalogue(&errors);
        // Captures locals by reference, which holds because the chooser is used only during the
        // call below.
        const CheckPartChooser choose = [&](const std::string& file) { return checkPartFor(file, device, json, catalogue); };
        const int status = writeCheckReport(files, part, json ? CheckFormat::Json : CheckFormat::Text, out, errors, choose);
        // Reached with status 1 too, as a report that lists errors is still a complete result;
        // only an exception skips it.
        out.commit();
        return status;
    } catch (const RunError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    }
}

void writeDeviceList(ByteSink& out, bool json, ByteSink& errors) {
    std::vector<PartHandle> parts;
    // An empty handle paired with the pointer gives a handle that refers to the built-in part
    // without owning it, so the static data is never deleted and both kinds of part fit in one
    // vector.
    for (const Part* part : kParts) parts.emplace_back(PartHandle(), part);
    const GputilsFolders folders = gputilsFolders();
    for (const std::string& key : gputilsPartKeys(folders, true)) {
        // A built-in part wins over a gputils one with the same key, so no such part is listed
        // twice.
        if (findPart(key) != nullptr) continue;
        try {
            // A key that yields no part is passed over, and a part file that cannot be read costs
            // only its own row.
            if (PartHandle part = lookupPart(key, folders)) parts.push_back(std::move(part));
        } catch (const PartDataError& error) {
            errors.write(std::string("tavik-cli devices: ") + error.what() + "\n");
        }
    }
    // Shared by header and rows; snprintf cuts what does not fit, so a longer row format needs a
    // larger buffer.
    char line[320];
    if (json) {
        out.write("[");
    } else {
        // The column widths here must match those of the text row format below.
        std::snprintf(line, sizeof line, "%-12s %14s %6s %8s %6s %5s  %-14s %-9s %s\n", "part", "program words", "pages",
                      "EEPROM", "banks", "RAM", "gpasm header", "source", "core");
        out.write(line);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = *parts[i];
        int ram = 0;
        // Ranges include both ends: 20h to 7Fh counts 96 bytes, not 95.
        for (const RamRange& range : part.generalRam) ram += range.last - range.first + 1;
        const char* source = isBuiltIn(part) ? "built in" : "gputils";
        const char* core = part.enhanced() ? "enhanced" : "classic";
        if (json) {
            std::snprintf(line, sizeof line,
                          "%s\n  {\"part\": %s, \"key\": %s, \"programWords\": %d, \"pages\": %d, \"eepromBytes\": %d, "
                          "\"banks\": %d, \"ram\": %d, \"configWords\": %d, \"header\": %s, \"source\": \"%s\", \"core\": \"%s\"}",
                          i == 0 ? "" : ",", jsonQuoted(part.name).c_str(), jsonQuoted(part.key).c_str(), part.programWords,
                          part.pages(), part.eepromBytes, part.banks, ram, part.configWords, jsonQuoted(part.header).c_str(),
                          isBuiltIn(part) ? "built-in" : "gputils", core);
        } else {
            // Name and header are printed with an explicit length, as string views need not end in
            // a zero. A name over 12 characters is not cut but pushes its row to the right.
            std::snprintf(line, sizeof line, "%-12.*s %14d %6d %8d %6d %5d  %-14.*s %-9s %s\n", static_cast<int>(part.name.size()),
                          part.name.data(), part.programWords, part.pages(), part.eepromBytes, part.banks, ram,
                          static_cast<int>(part.header.size()), part.header.data(), source, core);
        }
        out.write(line);
    }
    if (json) out.write("\n]\n");
}

// Part files that could not be read are handled inside writeDeviceList and leave the status at 0;
// a RunError makes it 1.
int runDevices(bool json) {
    ErrorSink errors;
    try {
        AtomicOutput out("-");
        writeDeviceList(out, json, errors);
        out.commit();
        return 0;
    } catch (const RunError& error) {
        errors.write(std::string("tavik-cli: ") + error.what() + "\n");
        return 1;
    }
}

}  // namespace tavik
