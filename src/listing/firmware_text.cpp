// The spellings of a firmware's format, configuration, ID locations and diagnostics.
#include "listing/firmware_text.h"

#include "common/json_text.h"

namespace tavik {

// Turns the facts of a loaded firmware into short strings: two spellings of its format, text or
// JSON for a configuration word, and JSON for ID locations and diagnostics. Both configuration
// functions get their fields from decodeConfig, so text and JSON agree on them. A cell that the
// firmware leaves unset is written as null in the JSON.
std::string_view hexFormatName(HexFormat format) { return format == HexFormat::Inhx32 ? "inhx32" : "inhx8m"; }

std::string_view hexFormatTitle(HexFormat format) { return format == HexFormat::Inhx32 ? "INHX32" : "INHX8M"; }

std::string configSettingsText(const Part& part, std::uint16_t word, int index) {
    std::string text;
    for (const DecodedField& field : decodeConfig(part, word, index)) {
        text += " " + std::string(field.field) + "=" + std::string(field.setting);
    }
    return text;
}

std::string configWordJson(const Part* part, const FirmwareCell& cell, int index) {
    // The object is complete even with little to say: an unset cell gives {"word": null, "fields":
    // {}}, and a set one without a part keeps its number beside empty fields.
    std::string text = "{\"word\": " + (cell.isSet() ? std::to_string(cell.value) : std::string("null")) + ", \"fields\": {";
    if (part != nullptr && cell.isSet()) {
        bool first = true;
        for (const DecodedField& field : decodeConfig(*part, cell.value, index)) {
            text += (first ? "" : ", ") + jsonQuoted(field.field) + ": " + jsonQuoted(field.setting);
            first = false;
        }
    }
    return text + "}}";
}

std::string idJson(const Firmware& firmware) {
    if (!firmware.hasId()) return "null";
    std::string text = "[";
    for (int i = 0; i < kIdWords; ++i) {
        const FirmwareCell& cell = firmware.id[static_cast<std::size_t>(i)];
        text += (i > 0 ? ", " : "") + (cell.isSet() ? std::to_string(cell.value) : std::string("null"));
    }
    return text + "]";
}

std::string diagnosticJson(const Diagnostic& d) {
    return "{\"line\": " + std::to_string(d.line) + ", \"column\": " + std::to_string(d.column) + ", \"severity\": \"" +
           std::string(severityName(d.severity())) + "\", \"kind\": \"" + std::string(kindName(d.kind)) +
           "\", \"message\": " + jsonQuoted(d.message) + "}";
}

std::optional<unsigned> idNibbles(const Firmware& firmware) {
    unsigned value = 0;
    for (const FirmwareCell& cell : firmware.id) {
        // One word above Fh rules out the whole value, as its extra bits would spill into the
        // digit before it.
        if (!cell.isSet() || cell.value > 0xF) return std::nullopt;
        // The first word ends up highest: cells 1, 2, 3 and 4 give 1h, 12h, 123h and then 1234h.
        value = value << 4 | cell.value;
    }
    return value;
}

}  // namespace tavik
