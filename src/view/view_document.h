// ViewDocument: one firmware file as the viewer shows it (loaded, analysed, its rows), and the searches over it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "common/byte_sink.h"
#include "firmware/diagnostic.h"
#include "firmware/firmware.h"
#include "listing/listing_row.h"
#include "parts/part.h"

namespace tavik {

/// A firmware file read and analysed for one part; the viewer's rows are the
/// program words the file sets, lowest address first.
struct ViewDocument {
    std::string path;  // as the user named it; the listing writers name the file so
    const Part* part = nullptr;
    Firmware firmware;
    std::vector<Diagnostic> diagnostics;  // the first kMaxViewDiagnostics
    std::uint64_t diagnosticCount = 0;    // all of them
    bool hasErrors = false;
    Analysis analysis;
    std::vector<int> rows;  // set program addresses, ascending

    /// The row of a program address, or of the nearest set address after it
    /// (the last row when none follows); -1 when there are no rows.
    int rowOf(int address) const;
    /// The row holding exactly that address, or -1.
    int exactRowOf(int address) const;
};

inline constexpr std::size_t kMaxViewDiagnostics = 10000;

/// What loading a file gave: a document, or the message saying why there is none.
struct LoadResult {
    std::shared_ptr<const ViewDocument> document;
    std::string error;  // "PATH: what went wrong", when document is null
};

/// Reads and analyses `path` for `part`. A file that cannot be read, or whose
/// every record is faulty (or that holds none), gives an error and no document;
/// a file with some faults gives a document with its diagnostics.
LoadResult loadDocument(const std::string& path, const Part& part);

/// Writes the document's listing in the named format (text, json, csv,
/// source) to `output`, through the same writers as `tavik-cli list`; what a
/// writer cannot write as the file has it goes to `report`. Throws RunError.
void writeDocument(const ViewDocument& document, std::string_view format, ByteSink& output, ByteSink* report);

/// "1A00", "0x1A00", "1A00h" or a label ("sub_0900", "reset_vector"): the
/// program address it names on this document, or nothing.
std::optional<int> parseAddress(std::string_view text, const ViewDocument& document);

/// The text a search looks at in a row: label, instruction and comment.
std::string searchTextOf(const ListingRow& row);

/// The next row after `fromRow` (before it when `forward` is false), wrapping
/// round, whose label, instruction or comment contains `text` (any case);
/// `fromRow` itself is looked at last. -1 when none does.
int findRow(const ViewDocument& document, std::string_view text, int fromRow, bool forward);

/// Line `line` (from 1) of the file at `path`, without its line end and cut
/// at `maxBytes`; empty when the file or the line cannot be read.
std::string readFileLine(const std::string& path, std::uint64_t line, std::size_t maxBytes = 512);

}  // namespace tavik
