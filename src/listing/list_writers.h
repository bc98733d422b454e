// The writers of the analysed listing (text, JSON, CSV, source), one table row each.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "common/byte_sink.h"
#include "common/json_text.h"
#include "firmware/diagnostic.h"
#include "firmware/firmware.h"
#include "listing/listing_row.h"

namespace tavik {

struct ListingNames;

/// Everything a listing writer may show.
struct ListingInput {
    std::string fileName;  // as the user named it ("standard input" for -)
    const Firmware& firmware;
    const Analysis& analysis;
    const std::vector<Diagnostic>& diagnostics;  // the first ones (a file may hold millions)
    /// Where a writer says what it cannot write as the file has it, a line
    /// each ("FILE: what"); the program's edge puts its own name before it.
    ByteSink* report = nullptr;
    std::uint64_t diagnosticsTotal = 0;  // all of them, `diagnostics` and those not kept
    const ListingNames* names = nullptr;  // the user's names and comments (listing_names.h), or none
    bool deviceIdentified = false;  // the part was identified from the file, not given
};

/// fillListingRow, then the user's names and comments when the input has them.
void fillNamedRow(const ListingInput& input, int address, ListingRow& row);

using ListingWriter = void (*)(const ListingInput& input, ByteSink& out);

/// One way of writing the listing.
struct ListingFormat {
    std::string_view name;
    std::string_view description;
    ListingWriter write;
    std::string_view title;   // what a menu or a file dialog calls it
    std::string_view suffix;  // the usual ending of its file names, without the dot
};

/// Address, word, label, instruction with names, comment; then ID locations,
/// configuration word with its fields, EEPROM rows (hex and ASCII).
void writeTextListing(const ListingInput& input, ByteSink& out);

/// One JSON object: file, device, format, program (an object per word), id,
/// config, eeprom, diagnostics.
void writeJsonListing(const ListingInput& input, ByteSink& out);

/// RFC 4180: a header row and one row per program word, the JSON keys as
/// columns (register.address as register_address ...).
void writeCsvListing(const ListingInput& input, ByteSink& out);

/// Assembly source that gpasm and MPASM assemble back to the same words (source_writer.h).
void writeSourceListing(const ListingInput& input, ByteSink& out);

inline constexpr std::array<ListingFormat, 4> kListingFormats{{
    {"text", "for a person at a terminal", writeTextListing, "Text listing", "lst"},
    {"json", "one JSON object for tools", writeJsonListing, "JSON", "json"},
    {"csv", "one CSV row per program word", writeCsvListing, "CSV", "csv"},
    {"source", "assembly source that assembles back to the same words", writeSourceListing, "Assembly source", "asm"},
}};

/// The format of that name, or null.
const ListingFormat* findListingFormat(std::string_view name);

/// "; names from 'fw.hex.tavik.json'" when the input has a names file, else "".
std::string namesNote(const ListingInput& input);

}  // namespace tavik
