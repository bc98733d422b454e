// The report of check: what is wrong with each whole firmware file, as text or JSON.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "firmware/load_firmware.h"
#include "parts/parts.h"

namespace tavik {

enum class CheckFormat { Text, Json };

/// The part one file is checked against, when it is chosen file by file,
/// and what check says of that choice: a note after the part's name in the
/// summary, text after the summary, JSON fields after "device", warnings for
/// standard error.
struct CheckPart {
    PartHandle part;
    std::string summaryNote;
    std::string textAfter;
    std::string jsonFields;
    std::vector<std::string> warnings;
    /// More warnings, weighed from check's own reading of the file: called
    /// once, before anything check says of the file after `warnings`, with
    /// the reading when it found nothing to say, with null otherwise (at its
    /// first diagnostic, or when it fails).
    std::function<std::vector<std::string>(const LoadedFirmware* loaded)> warningsFromReading;
};
using CheckPartChooser = std::function<CheckPart(const std::string& file)>;

/// Loads each file with loadFirmware and writes, as it goes, its diagnostics
/// (text: "FILE:LINE:COLUMN: error|warning: MESSAGE") and then a summary of
/// what it sets; JSON: one array, an object per file. A file that cannot be
/// read is said on `failures` (the error's text, a line) and counts as an
/// error. `choose`, when given, picks the part file by file (else `part`;
/// its warnings go to `warnings`). Returns the exit status: 0 when no file
/// has an error, 1 otherwise.
int writeCheckReport(const std::vector<std::string>& files, const Part* part, CheckFormat format, ByteSink& out,
                     ByteSink& failures, const CheckPartChooser& choose = {}, ByteSink* warnings = nullptr);

class PartCatalogueOnce;

/// The chooser check uses: without a part given, the part identification
/// decides (or none, and the candidates are listed); with one, warnings when
/// strong evidence stands against it. `command` starts the warnings.
CheckPart checkPartFor(const std::string& file, const PartHandle& given, const std::string& command,
                       PartCatalogueOnce& catalogue);

}  // namespace tavik
