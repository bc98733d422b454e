// ViewDocument: one firmware file as the viewer shows it (loaded, analysed, its rows), and the searches over it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/xrefs.h"
#include "common/byte_sink.h"
#include "firmware/diagnostic.h"
#include "firmware/firmware.h"
#include "firmware/load_firmware.h"
#include "identify/part_misfit.h"
#include "listing/listing_names.h"
#include "listing/listing_row.h"
#include "parts/part.h"

namespace tavik {

/// A firmware file read and analysed for one part; the viewer's rows are the
/// program words the file sets, lowest address first.
struct ViewDocument {
    std::string path;  // as the user named it; the listing writers name the file so
    const Part* part = nullptr;
    Firmware firmware;
    std::vector<Diagnostic> diagnostics;  // the first kMaxKeptDiagnostics
    std::uint64_t diagnosticCount = 0;    // all of them
    bool hasErrors = false;
    Analysis analysis;
    std::vector<int> rows;  // set program addresses, ascending
    std::optional<ListingNames> names;         // from FILE.tavik.json beside the file, when it is there
    std::vector<NamesProblem> namesProblems;   // what of that file could not be used
    CrossReferences xrefs;  // what reaches each word, what touches each register
    PartMisfit misfit;      // what stands against `part`, and the parts that fit better

    /// The row of a program address, or of the nearest set address after it
    /// (the last row when none follows); -1 when there are no rows.
    int rowOf(int address) const;
    /// The row holding exactly that address, or -1.
    int exactRowOf(int address) const;
};

/// What a window shares with work it runs on another thread: a request to
/// stop, and how far the work has got (bytes read of the file's size).
struct WorkControl {
    std::atomic<bool> cancelled{false};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
};

/// What loading a file gave: a document, or the message saying why there is none.
struct LoadResult {
    std::shared_ptr<const ViewDocument> document;
    std::string error;  // "PATH: what went wrong", when document is null
    bool cancelled = false;  // stopped through WorkControl (no document, no error)
};

/// Opens `path` for reading without waiting on it: a pipe, a device, a socket
/// or a folder is refused (a FIFO nobody writes would hold the reader for
/// good, /dev/zero never ends). Returns the open descriptor and the file's
/// size; throws RunError naming the file and what it is.
int openRegularFile(const std::string& path, std::uint64_t& size);

/// Reads and analyses `path` for `part`. A file that cannot be read (or is no
/// regular file), or whose every record is faulty (or that holds none), gives
/// an error and no document; a file with some faults gives a document with its
/// diagnostics. With `control`, the reading says how far it got and stops
/// when asked.
LoadResult loadDocument(const std::string& path, const Part& part, WorkControl* control = nullptr);

/// Writes the document's listing in the named format (text, json, csv,
/// source) to `output`, through the same writers as `tavik-cli list`; what a
/// writer cannot write as the file has it goes to `report`. Throws RunError.
void writeDocument(const ViewDocument& document, std::string_view format, ByteSink& output, ByteSink* report);

/// What writing an export gave: nothing on success, else the message; what a
/// writer could not write as the file has it (written all the same) in `report`.
struct ExportResult {
    std::string error;
    std::string report;
    bool cancelled = false;
};

/// Writes the document's listing in `format` to the file `path`, put in place
/// only when complete. A target that is no regular file (a FIFO nobody reads
/// would hold the writer for good) or that is the document's own firmware
/// file is refused, and nothing is written. With `control`, stops when asked
/// and leaves the old file as it was.
ExportResult exportDocument(const ViewDocument& document, std::string_view format, const std::string& path,
                            WorkControl* control = nullptr);

/// A file name as the viewer shows it (UTF-8): as it is when it is plain
/// UTF-8 text, otherwise quoted the way a shell reads it back, each line end,
/// control character or byte that is not UTF-8 spelled out: 'a'$'\n''b.hex',
/// 'caf'$'\351''.hex'.
std::string printableName(std::string_view name);

/// Text from a file or a message as UTF-8 that can be shown: bytes that are
/// not UTF-8 become \xNN, and so do control characters other than tab.
std::string printableText(std::string_view text);

/// "1A00", "0x1A00", "1A00h" or a label in any case, as the listing shows it
/// ("sub_0900", "RESET_VECTOR", a person's name; a label spelled exactly
/// comes first): the program address
/// it names on this document, or nothing.
std::optional<int> parseAddress(std::string_view text, const ViewDocument& document);

/// "2100", "0x2100" or "2100h" (up to four hex digits, blanks around): the
/// number, or nothing.
std::optional<int> parseHexNumber(std::string_view text);

/// The text a search looks at in a row: label, instruction, comment and the
/// word in hex.
std::string searchTextOf(const ListingRow& row);

/// The next row after `fromRow` (before it when `forward` is false), wrapping
/// round, that `text` finds; `fromRow` itself is looked at last. -1 when none
/// does. `text` finds a row whose label, instruction, comment or word (four
/// hex digits) contains it, in any case; text made of hex words, `?` standing
/// for any digit ("3450", "30?? 0086"), also finds the first of that run of
/// words at consecutive addresses.
int findRow(const ViewDocument& document, std::string_view text, int fromRow, bool forward);

/// Every row `text` finds (as findRow does), ascending.
std::vector<int> matchingRows(const ViewDocument& document, std::string_view text);

/// A piece of one line of a file, around a column.
struct LineExcerpt {
    std::string text;        // at most the bytes asked for, without the line end
    std::size_t caret = 0;   // where the column falls in `text` (may be text.size(), past its end)
    bool cutBefore = false;  // the line goes on before `text`
    bool cutAfter = false;   // ... and after it
    bool found = false;      // the file has that line
};

/// Line `line` (from 1) of the file at `path`, as far as `maxBytes` of it
/// around column `column` (from 1): memory and the bytes read past the line
/// stay bounded however long the line is and however far the column lies.
/// Nothing (found false) when the file, or the line, cannot be read; a file
/// that is no regular file is not read. With `control`, stops when asked.
LineExcerpt readFileLine(const std::string& path, std::uint64_t line, std::uint64_t column,
                         std::size_t maxBytes = 512, WorkControl* control = nullptr);

}  // namespace tavik
