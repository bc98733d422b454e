// Writing the analysed listing as text, JSON and CSV.
#include "listing/list_writers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/xrefs.h"
#include "common/hex_text.h"
#include "common/run_error.h"
#include "identify/identify_report.h"
#include "listing/firmware_text.h"
#include "listing/listing_names.h"
#include "listing/listing_row.h"

namespace tavik {

namespace {

// Writes an analysed firmware as text, JSON or CSV, and finds a writer by its format name. Each
// writer walks the program addresses in order, skips the unset words, and has one reused
// ListingRow filled for each word, with the user's names applied over the generated ones. Cross
// references are built once per listing and supply what reaches each word. The row is then laid
// out and sent to the sink before the next is filled. The text and JSON writers go on to the ID,
// configuration and EEPROM data, while CSV holds program words only.
std::string numberOrNull(int value) { return value < 0 ? std::string("null") : std::to_string(value); }

// Appends `text` as a JSON string; an empty text as null when `emptyIsNull`.
// Our own texts need no escapes; any byte that would is escaped all the same.
void appendJson(std::string& line, const std::string& text, bool emptyIsNull = true) {
    // Callers pass false for fields that must stay strings, such as the mnemonic, so that an empty
    // one is written as "" and not as null.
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

// "[18, 21]"
std::string addressList(std::span<const int> addresses) {
    std::string text = "[";
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(addresses[i]);
    }
    return text + "]";
}

std::vector<int> fromAddresses(std::span<const CodeReference> refs) {
    std::vector<int> from;
    from.reserve(refs.size());
    for (const CodeReference& r : refs) from.push_back(r.from);
    return from;
}

// --- text ---------------------------------------------------------------------

// One line of the text listing, laid out in a fixed buffer (a line is far
// shorter than the buffer; longer texts are cut, never overrun).
class TextLine {
public:
    // Only the length is reset. Old characters stay in the buffer, but view() shows no more than
    // the first size_ of them.
    void clear() { size_ = 0; }
    void hex(unsigned value, int digits) {
        if (size_ + static_cast<std::size_t>(digits) > kSize - 1) {
            // At the very end of the buffer: as many digits as still fit.
            char all[16];
            putHexDigits(all, value, digits);
            for (int i = 0; i < digits; ++i) put(i, all[i]);
        } else {
            putHexDigits(buffer_ + size_, value, digits);
        }
        size_ += static_cast<std::size_t>(digits);
    }
    void text(std::string_view t) {
        const std::size_t n = std::min(t.size(), kSize - 1 - size_);
        std::memcpy(buffer_ + size_, t.data(), n);
        size_ += n;
    }
    void text(char c) {
        if (size_ < kSize - 1) buffer_[size_++] = c;
    }
    void padTo(std::size_t column) {
        const std::size_t to = std::min(column, kSize - 1);
        // A line already at or past the column is left as it is, with no space added.
        if (size_ >= to) return;
        // From position 12 to column 32 the gap is 20, so 32 spaces fill positions 12 to 43 and
        // size_ becomes 32. The second test keeps the fixed-length store inside the buffer.
        if (to - size_ <= kShort && size_ + kShort <= kSize) {
            // Most gaps are short: spaces of a fixed length are a few stores
            // (those past the gap are written over, or not shown).
            std::memset(buffer_ + size_, ' ', kShort);
        } else {
            std::memset(buffer_ + size_, ' ', to - size_);
        }
        size_ = to;
    }
    // Points into the buffer, so the result must be used before the line is cleared or added to.
    std::string_view view() const { return {buffer_, size_}; }

private:
    static constexpr std::size_t kSize = 1024;
    static constexpr std::size_t kShort = 32;
    void put(int i, char c) {
        if (size_ + static_cast<std::size_t>(i) < kSize - 1) buffer_[size_ + static_cast<std::size_t>(i)] = c;
    }
    char buffer_[kSize];
    std::size_t size_ = 0;
};

void writeTextProgram(const ListingInput& input, ByteSink& out) {
    const Analysis& analysis = input.analysis;
    // Branches are enough here, since the references serve only to say what reaches a label.
    const CrossReferences xrefs = crossReferences(analysis, ReferenceScope::Branches);
    ListingRow row;
    TextLine line;
    std::string from;  // what reaches a label
    bool inRun = false;
    for (int a = 0; a < analysis.size(); ++a) {
        if (!analysis.at(a).set) {
            // A gap ends the run, so the next set word gets an ORG of its own: words at 0, 1 and 4
            // give one ORG at 0 and another at 4.
            inRun = false;
            continue;
        }
        if (!inRun) {
            out.write("\n            ORG     " + hexPrefixed(static_cast<unsigned>(a), 4) + "\n");
            inRun = true;
        }
        fillListingRow(analysis, a, row);
        // Names can give a label to a word that had none, so they must be applied before the label
        // is tested below.
        if (input.names != nullptr) applyNames(*input.names, analysis, row);
        // Without this, a word that has no label would show the references of an earlier one.
        from.clear();
        if (!row.label.empty()) appendReferenceSummary(from, xrefs.to(a));
        line.clear();
        line.hex(static_cast<unsigned>(a), 4);
        line.text("  ");
        line.hex(row.word, 4);
        line.text("  ");
        if (!row.label.empty()) {
            line.text(row.label);
            line.text(':');
        }
        // The address takes columns 0 to 3, the word 6 to 9, and a label starts at 12. The
        // mnemonic is then set at 32, the operands at 40 and the comment at 64.
        line.padTo(32);
        line.text(row.mnemonic);
        if (!row.operands.empty()) {
            line.padTo(40);
            line.text(row.operands);
        }
        if (!from.empty() || !row.comment.empty()) {
            line.padTo(64);
            line.text("; ");
            line.text(from);
            if (!from.empty() && !row.comment.empty()) line.text("; ");
            line.text(row.comment);
        }
        line.text('\n');
        out.write(line.view());
    }
}

// A dot stands for control characters and bytes above ASCII, so each byte keeps exactly one
// column: 41h gives "A" and 0Ah gives ".".
std::string printable(unsigned byte) { return byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte)) : "."; }

void writeTextTail(const ListingInput& input, ByteSink& out) {
    const Firmware& f = input.firmware;
    const Part& part = *input.analysis.part;
    if (f.hasId()) {
        out.write("\n; ID locations\n");
        for (int i = 0; i < kIdWords; ++i) {
            const FirmwareCell& cell = f.id[static_cast<std::size_t>(i)];
            // Each set word is printed with its own address, so a gap among the ID words remains
            // visible.
            if (cell.isSet()) out.write(hexDigits(static_cast<unsigned>(part.idFirstAddress() + i), 4) + "  " + hexDigits(cell.value, 4) + "\n");
        }
    }
    if (f.deviceId.isSet()) {
        out.write("\n; device ID\n" + hexDigits(kEnhancedDeviceIdAddress, 4) + "  " + hexDigits(f.deviceId.value, 4) + "\n");
    }
    for (int index = 0; index < std::max(part.configWords, 2); ++index) {
        const FirmwareCell& cell = f.configWord(index);
        if (!cell.isSet()) continue;
        // Index 0 is headed "configuration word" and index 1 "configuration word 2". The settings
        // text opens with a space itself, which makes two after the value.
        out.write("\n; configuration word" + (index > 0 ? " " + std::to_string(index + 1) : std::string()) + "\n" +
                  hexDigits(static_cast<unsigned>(part.configAddress() + index), 4) + "  " + hexDigits(cell.value, 4) + " " +
                  configSettingsText(part, cell.value, index) + "\n");
    }
    if (f.eepromCount() > 0) {
        out.write("\n; EEPROM\n");
        for (int rowStart = 0; rowStart < part.eepromBytes; rowStart += 16) {
            bool any = false;
            for (int i = 0; i < 16; ++i) any = any || f.eeprom[static_cast<std::size_t>(rowStart + i)].isSet();
            if (!any) continue;
            std::string line = hexDigits(static_cast<unsigned>(part.eepromFirstAddress() + rowStart), 4) + " ";
            std::string text;
            for (int i = 0; i < 16 && rowStart + i < part.eepromBytes; ++i) {
                // An unset cell takes "--" in the hex part and a blank in the text part, which
                // keeps the later bytes in their columns. A stored 20h is also a blank on the
                // right, so only the hex part tells the two apart.
                const FirmwareCell& cell = f.eeprom[static_cast<std::size_t>(rowStart + i)];
                line += cell.isSet() ? " " + hexDigits(cell.value & 0xFFu, 2) : std::string(" --");
                text += cell.isSet() ? printable(cell.value & 0xFFu) : " ";
            }
            out.write(line + "  |" + text + "|\n");
        }
    }
}

// --- CSV ----------------------------------------------------------------------

void csvField(std::string& line, std::string_view text) {
    // Quotes are added only when a comma, a quote or a line break calls for them, and a quote
    // inside is doubled: a"b becomes "a""b".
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

// "registers": every register and RAM cell the program touches, with the
// words that read, write and may reach it.
std::string jsonRegisters(const ListingInput& input, const CrossReferences& xrefs) {
    const Analysis& analysis = input.analysis;
    std::string text = "\"registers\": [";
    bool first = true;
    for (const RegisterReferences& r : xrefs.registers()) {
        const RegisterInfo* reg = findRegister(*analysis.part, r.address);
        // Without names this iterator belongs to no map and must not be compared; the next line
        // tests the pointer first for that reason.
        const auto named = input.names != nullptr ? input.names->registers.find(r.address) : std::map<int, std::string>::const_iterator{};
        const bool userName = input.names != nullptr && named != input.names->registers.end();
        text += first ? "\n {\"address\": " : ",\n {\"address\": ";
        first = false;
        text += std::to_string(r.address) + ", \"name\": ";
        // The user's name wins over the part's. A cell that has neither passes an empty string,
        // which appendJson writes as null.
        appendJson(text, userName ? named->second : reg != nullptr ? std::string(reg->name) : std::string());
        text += ", \"reads\": " + addressList(r.reads) + ", \"writes\": " + addressList(r.writes) +
                ", \"maybe\": " + addressList(r.maybe) + "}";
    }
    // With no register listed the bracket closes at once, giving "registers": [].
    return text + (first ? "],\n" : "\n],\n");
}

}  // namespace

std::string namesNote(const ListingInput& input) {
    return input.names != nullptr && !input.names->file.empty() ? "; names from " + quotedName(input.names->file) : "";
}

void fillNamedRow(const ListingInput& input, int address, ListingRow& row) {
    // Has to come first: applyNames edits the generated row and looks for generated labels in it.
    fillListingRow(input.analysis, address, row);
    if (input.names != nullptr) applyNames(*input.names, input.analysis, row);
}

void writeTextListing(const ListingInput& input, ByteSink& out) {
    const Part& part = *input.analysis.part;
    const Firmware::Span span = input.firmware.programSpan();
    out.write("; " + std::string(part.name) + (input.deviceIdentified ? " " + std::string(kIdentifiedNote) : "") + ", " + quotedName(input.fileName) + " (" +
              std::string(hexFormatTitle(input.firmware.format)) + "): " + std::to_string(span.count) +
              " program word" + (span.count == 1 ? "" : "s") + namesNote(input) + "\n");
    writeTextProgram(input, out);
    writeTextTail(input, out);
}

void writeJsonListing(const ListingInput& input, ByteSink& out) {
    const Firmware& f = input.firmware;
    const Part& part = *input.analysis.part;
    // The key "device_identified" appears only when it is true, whereas "names" is present in any
    // case and null without a names file.
    out.write("{\"file\": " + jsonQuoted(input.fileName) + ", \"device\": " + jsonQuoted(part.key) +
              (input.deviceIdentified ? ", \"device_identified\": true" : "") +
              ", \"format\": \"" + std::string(hexFormatName(f.format)) + "\", \"names\": " +
              (input.names != nullptr && !input.names->file.empty() ? jsonQuoted(input.names->file) : "null") +
              ",\n\"program\": [");
    // The scope is not narrowed to branches as in the other two writers, because jsonRegisters
    // reads the register references from this same object.
    const CrossReferences xrefs = crossReferences(input.analysis);
    ListingRow row;
    std::string line;
    bool first = true;
    for (int a = 0; a < input.analysis.size(); ++a) {
        if (!input.analysis.at(a).set) continue;
        fillNamedRow(input, a, row);
        // The comma goes before an object, not after it, so the last one needs no special case.
        // The assignment also drops the previous row's text.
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
        // A word that uses no register gets null. One that does, but has no single address, gets
        // an object with a null address, and its candidates say which cells it may mean.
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
        // Unlike "target", the keys "target_guess" and "string" are left out when there is nothing
        // to show, so a reader of the JSON cannot count on them in each object.
        if (row.targetGuess >= 0) {
            line += ", \"target_guess\": ";
            line += std::to_string(row.targetGuess);
        }
        if (!row.text.empty()) {
            line += ", \"string\": ";
            appendJson(line, row.text, false);
        }
        line += ", \"from\": ";
        line += addressList(fromAddresses(xrefs.to(a)));
        line += ", \"comment\": ";
        appendJson(line, row.comment, false);
        line += row.reached ? ", \"reached\": true}" : ", \"reached\": false}";
        // Rows go out one at a time, so the text of the whole program is never held in memory.
        out.write(line);
    }
    out.write(first ? "],\n" : "\n],\n");
    out.write(jsonRegisters(input, xrefs));

    std::string tail = "\"id\": " + idJson(f);
    // "config", then "config2" ... for each further word the part has.
    for (int index = 0; index < part.configWords; ++index) {
        // Every configuration word of the part gets its key, an unset one with "word": null.
        tail += ",\n\"config" + (index > 0 ? std::to_string(index + 1) : std::string()) + "\": " +
                configWordJson(&part, f.configWord(index), index);
    }
    // Parts that are not enhanced get no "device_id" key at all; an enhanced one whose file sets
    // no device ID gets null.
    if (part.enhanced()) {
        tail += ",\n\"device_id\": " + (f.deviceId.isSet() ? std::to_string(f.deviceId.value) : std::string("null"));
    }
    tail += ",\n\"eeprom\": [";
    bool firstByte = true;
    for (int i = 0; i < part.eepromBytes; ++i) {
        const FirmwareCell& cell = f.eeprom[static_cast<std::size_t>(i)];
        if (!cell.isSet()) continue;
        // Addresses count from 0 here, while the text listing adds the part's
        // eepromFirstAddress().
        tail += (firstByte ? "" : ", ") + std::string("{\"address\": ") + std::to_string(i) +
                ", \"byte\": " + std::to_string(cell.value & 0xFFu) + "}";
        firstByte = false;
    }
    tail += "],\n\"diagnostics_total\": " +
            std::to_string(std::max<std::uint64_t>(input.diagnosticsTotal, input.diagnostics.size())) +
            ",\n\"diagnostics\": [";
    for (std::size_t i = 0; i < input.diagnostics.size(); ++i) {
        tail += std::string(i > 0 ? ",\n " : "\n ") + diagnosticJson(input.diagnostics[i]);
    }
    tail += input.diagnostics.empty() ? "]}\n" : "\n]}\n";
    out.write(tail);
}

void writeCsvListing(const ListingInput& input, ByteSink& out) {
    // These columns must stay in the order in which the fields are appended below.
    out.write("address,word,label,mnemonic,operands,register_address,register_name,register_candidates,bit,target,"
              "comment,reached,from\n");
    // Only the last column draws on the references, and it lists what reaches a word, so branches
    // suffice.
    const CrossReferences xrefs = crossReferences(input.analysis, ReferenceScope::Branches);
    ListingRow row;
    std::string line;
    std::string candidates;
    for (int a = 0; a < input.analysis.size(); ++a) {
        if (!input.analysis.at(a).set) continue;
        fillNamedRow(input, a, row);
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
        // A negative address means none and leaves the column empty, where the JSON has null.
        line += ',' + (row.registerAddress >= 0 ? std::to_string(row.registerAddress) : std::string()) + ',';
        csvField(line, row.registerName);
        line += ',';
        csvField(line, candidates);
        line += ',';
        csvField(line, row.bit);
        line += ',' + (row.target >= 0 ? std::to_string(row.target) : std::string()) + ',';
        csvField(line, row.comment);
        line += row.reached ? ",true," : ",false,";
        for (const CodeReference& r : xrefs.to(a)) {
            // The line ends in a comma only before the first reference, so the later ones alone
            // get a space: 18 and 21 give "18 21", one field that needs no quotes.
            if (line.back() != ',') line += ' ';
            line += std::to_string(r.from);
        }
        line += '\n';
        out.write(line);
    }
}

const ListingFormat* findListingFormat(std::string_view name) {
    // The match is exact, letter case included: "json" is found, "JSON" is not. The pointer refers
    // to the constant table itself, so it stays valid and must not be freed.
    for (const ListingFormat& format : kListingFormats) {
        if (format.name == name) return &format;
    }
    return nullptr;
}

}  // namespace tavik
