// Writing the analysed listing as text, JSON and CSV.
#include "listing/list_writers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/run_error.h"
#include "listing/listing_row.h"

namespace tavik {

namespace {

std::string hex(unsigned value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return text;
}

std::string numberOrNull(int value) { return value < 0 ? std::string("null") : std::to_string(value); }

// Appends `text` as a JSON string; an empty text as null when `emptyIsNull`.
// Our own texts need no escapes; any byte that would is escaped all the same.
void appendJson(std::string& line, const std::string& text, bool emptyIsNull = true) {
    if (text.empty() && emptyIsNull) {
        line += "null";
        return;
    }
    if (!jsonPlain(text)) {
        line += jsonQuoted(text);
        return;
    }
    line += '"';
    line += text;
    line += '"';
}

// --- text ---------------------------------------------------------------------

// One line of the text listing, laid out in a fixed buffer (a line is far
// shorter than the buffer; longer texts are cut, never overrun).
class TextLine {
public:
    void clear() { size_ = 0; }
    void hex(unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value >>= 4) put(i, "0123456789ABCDEF"[value & 0xF]);
        size_ += static_cast<std::size_t>(digits);
    }
    void text(std::string_view t) {
        const std::size_t n = std::min(t.size(), kSize - 1 - size_);
        std::memcpy(buffer_ + size_, t.data(), n);
        size_ += n;
    }
    void padTo(std::size_t column) {
        while (size_ < column && size_ < kSize - 1) buffer_[size_++] = ' ';
    }
    std::string_view view() const { return {buffer_, size_}; }

private:
    static constexpr std::size_t kSize = 1024;
    void put(int i, char c) {
        if (size_ + static_cast<std::size_t>(i) < kSize - 1) buffer_[size_ + static_cast<std::size_t>(i)] = c;
    }
    char buffer_[kSize];
    std::size_t size_ = 0;
};

void writeTextProgram(const ListingInput& input, ByteSink& out) {
    const Analysis& analysis = input.analysis;
    ListingRow row;
    TextLine line;
    bool inRun = false;
    for (int a = 0; a < analysis.size(); ++a) {
        if (!analysis.at(a).set) {
            inRun = false;
            continue;
        }
        if (!inRun) {
            out.write("\n            ORG     0x" + hex(static_cast<unsigned>(a), 4) + "\n");
            inRun = true;
        }
        fillListingRow(analysis, a, row);
        line.clear();
        line.hex(static_cast<unsigned>(a), 4);
        line.text("  ");
        line.hex(row.word, 4);
        line.text("  ");
        if (!row.label.empty()) {
            line.text(row.label);
            line.text(":");
        }
        line.padTo(32);
        line.text(row.mnemonic);
        if (!row.operands.empty()) {
            line.padTo(40);
            line.text(row.operands);
        }
        if (!row.comment.empty()) {
            line.padTo(64);
            line.text("; ");
            line.text(row.comment);
        }
        line.text("\n");
        out.write(line.view());
    }
}

std::string printable(unsigned byte) { return byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte)) : "."; }

void writeTextTail(const ListingInput& input, ByteSink& out) {
    const Firmware& f = input.firmware;
    const Part& part = *input.analysis.part;
    if (f.hasId()) {
        out.write("\n; ID locations\n");
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = f.id[static_cast<std::size_t>(i)];
            if (cell.isSet()) out.write(hex(static_cast<unsigned>(kIdFirstAddress + i), 4) + "  " + hex(cell.value, 4) + "\n");
        }
    }
    if (f.config.isSet()) {
        std::string line = "\n; configuration word\n" + hex(kConfigAddress, 4) + "  " + hex(f.config.value, 4) + " ";
        for (const DecodedField& field : decodeConfig(part, f.config.value)) {
            line += " " + std::string(field.field) + "=" + std::string(field.setting);
        }
        out.write(line + "\n");
    }
    if (f.config2.isSet()) {
        std::string line = "\n; configuration word 2\n" + hex(kConfigAddress + 1, 4) + "  " + hex(f.config2.value, 4) + " ";
        for (const DecodedField& field : decodeConfig(part, f.config2.value, 1)) {
            line += " " + std::string(field.field) + "=" + std::string(field.setting);
        }
        out.write(line + "\n");
    }
    if (f.eepromCount() > 0) {
        out.write("\n; EEPROM\n");
        for (int rowStart = 0; rowStart < part.eepromBytes; rowStart += 16) {
            bool any = false;
            for (int i = 0; i < 16; ++i) any = any || f.eeprom[static_cast<std::size_t>(rowStart + i)].isSet();
            if (!any) continue;
            std::string line = hex(static_cast<unsigned>(kEepromFirstAddress + rowStart), 4) + " ";
            std::string text;
            for (int i = 0; i < 16 && rowStart + i < part.eepromBytes; ++i) {
                const FirmwareCell& cell = f.eeprom[static_cast<std::size_t>(rowStart + i)];
                line += cell.isSet() ? " " + hex(cell.value & 0xFFu, 2) : std::string(" --");
                text += cell.isSet() ? printable(cell.value & 0xFFu) : " ";
            }
            out.write(line + "  |" + text + "|\n");
        }
    }
}

// --- CSV ----------------------------------------------------------------------

void csvField(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

}  // namespace

std::string_view hexFormatName(HexFormat format) { return format == HexFormat::Inhx32 ? "inhx32" : "inhx8m"; }

void writeTextListing(const ListingInput& input, ByteSink& out) {
    const Part& part = *input.analysis.part;
    const Firmware::Span span = input.firmware.programSpan();
    out.write("; " + std::string(part.name) + (input.deviceIdentified ? " (identified; give --device to choose)" : "") +
              ", " + quotedName(input.fileName) + " (" +
              (input.firmware.format == HexFormat::Inhx32 ? "INHX32" : "INHX8M") + "): " + std::to_string(span.count) +
              " program word" + (span.count == 1 ? "" : "s") + "\n");
    writeTextProgram(input, out);
    writeTextTail(input, out);
}

void writeJsonListing(const ListingInput& input, ByteSink& out) {
    const Firmware& f = input.firmware;
    const Part& part = *input.analysis.part;
    out.write("{\"file\": " + jsonQuoted(input.fileName) + ", \"device\": " + jsonQuoted(part.key) +
              (input.deviceIdentified ? ", \"device_identified\": true" : "") +
              ", \"format\": \"" + std::string(hexFormatName(f.format)) + "\",\n\"program\": [");
    ListingRow row;
    std::string line;
    bool first = true;
    for (int a = 0; a < input.analysis.size(); ++a) {
        if (!input.analysis.at(a).set) continue;
        fillListingRow(input.analysis, a, row);
        line = first ? "\n" : ",\n";
        first = false;
        line += " {\"address\": ";
        line += std::to_string(a);
        line += ", \"word\": ";
        line += std::to_string(row.word);
        line += ", \"label\": ";
        appendJson(line, row.label);
        line += ", \"mnemonic\": ";
        appendJson(line, row.mnemonic, false);
        line += ", \"operands\": ";
        appendJson(line, row.operands, false);
        line += ", \"register\": ";
        if (!row.hasRegister) {
            line += "null";
        } else {
            line += "{\"address\": ";
            line += numberOrNull(row.registerAddress);
            line += ", \"name\": ";
            appendJson(line, row.registerName);
            line += ", \"candidates\": [";
            for (int i = 0; i < row.candidateCount; ++i) {
                if (i > 0) line += ", ";
                appendJson(line, row.candidates[static_cast<std::size_t>(i)], false);
            }
            line += "]}";
        }
        line += ", \"bit\": ";
        appendJson(line, row.bit);
        line += ", \"target\": ";
        line += numberOrNull(row.target);
        if (row.targetGuess >= 0) {
            line += ", \"target_guess\": ";
            line += std::to_string(row.targetGuess);
        }
        line += ", \"comment\": ";
        appendJson(line, row.comment, false);
        line += row.reached ? ", \"reached\": true}" : ", \"reached\": false}";
        out.write(line);
    }
    out.write(first ? "],\n" : "\n],\n");

    std::string tail = "\"id\": ";
    if (!f.hasId()) {
        tail += "null";
    } else {
        tail += "[";
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = f.id[static_cast<std::size_t>(i)];
            tail += (i > 0 ? ", " : "") + (cell.isSet() ? std::to_string(cell.value) : std::string("null"));
        }
        tail += "]";
    }
    tail += ",\n\"config\": {\"word\": " + (f.config.isSet() ? std::to_string(f.config.value) : "null") + ", \"fields\": {";
    if (f.config.isSet()) {
        bool firstField = true;
        for (const DecodedField& field : decodeConfig(part, f.config.value)) {
            tail += (firstField ? "" : ", ") + jsonQuoted(field.field) + ": " + jsonQuoted(field.setting);
            firstField = false;
        }
    }
    tail += "}}";
    if (part.configWords > 1) {
        tail += ",\n\"config2\": {\"word\": " + (f.config2.isSet() ? std::to_string(f.config2.value) : "null") +
                ", \"fields\": {";
        bool firstField = true;
        for (const DecodedField& field : f.config2.isSet() ? decodeConfig(part, f.config2.value, 1) : std::vector<DecodedField>{}) {
            tail += (firstField ? "" : ", ") + jsonQuoted(field.field) + ": " + jsonQuoted(field.setting);
            firstField = false;
        }
        tail += "}}";
    }
    tail += ",\n\"eeprom\": [";
    bool firstByte = true;
    for (int i = 0; i < part.eepromBytes; ++i) {
        const FirmwareCell& cell = f.eeprom[static_cast<std::size_t>(i)];
        if (!cell.isSet()) continue;
        tail += (firstByte ? "" : ", ") + std::string("{\"address\": ") + std::to_string(i) +
                ", \"byte\": " + std::to_string(cell.value & 0xFFu) + "}";
        firstByte = false;
    }
    tail += "],\n\"diagnostics_total\": " +
            std::to_string(std::max<std::uint64_t>(input.diagnosticsTotal, input.diagnostics.size())) +
            ",\n\"diagnostics\": [";
    for (std::size_t i = 0; i < input.diagnostics.size(); ++i) {
        const Diagnostic& d = input.diagnostics[i];
        tail += std::string(i > 0 ? ",\n " : "\n ") + "{\"line\": " + std::to_string(d.line) + ", \"column\": " +
                std::to_string(d.column) + ", \"severity\": \"" + std::string(severityName(d.severity())) +
                "\", \"kind\": \"" + std::string(kindName(d.kind)) + "\", \"message\": " + jsonQuoted(d.message) +
                "}";
    }
    tail += input.diagnostics.empty() ? "]}\n" : "\n]}\n";
    out.write(tail);
}

void writeCsvListing(const ListingInput& input, ByteSink& out) {
    out.write("address,word,label,mnemonic,operands,register_address,register_name,register_candidates,bit,target,"
              "comment,reached\n");
    ListingRow row;
    std::string line;
    std::string candidates;
    for (int a = 0; a < input.analysis.size(); ++a) {
        if (!input.analysis.at(a).set) continue;
        fillListingRow(input.analysis, a, row);
        candidates.clear();
        for (int i = 0; i < row.candidateCount; ++i) {
            if (i > 0) candidates += ' ';
            for (const char c : row.candidates[static_cast<std::size_t>(i)]) {
                if (c != ' ') candidates += c;  // "0x108(unimplemented)": one token each
            }
        }
        line = std::to_string(a) + "," + std::to_string(row.word) + ",";
        csvField(line, row.label);
        line += ',';
        csvField(line, row.mnemonic);
        line += ',';
        csvField(line, row.operands);
        line += ',' + (row.registerAddress >= 0 ? std::to_string(row.registerAddress) : std::string()) + ',';
        csvField(line, row.registerName);
        line += ',';
        csvField(line, candidates);
        line += ',';
        csvField(line, row.bit);
        line += ',' + (row.target >= 0 ? std::to_string(row.target) : std::string()) + ',';
        csvField(line, row.comment);
        line += row.reached ? ",true\n" : ",false\n";
        out.write(line);
    }
}

const ListingFormat* findListingFormat(std::string_view name) {
    for (const ListingFormat& format : kListingFormats) {
        if (format.name == name) return &format;
    }
    return nullptr;
}

}  // namespace tavik
