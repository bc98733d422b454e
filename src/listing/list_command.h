// list: read a whole firmware file, analyse it for a part, write the listing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/analysis.h"
#include "common/byte_sink.h"
#include "firmware/load_firmware.h"
#include "listing/list_writers.h"
#include "parts/part.h"

namespace tavik {

/// Where `list` takes names and comments from: FILE.tavik.json beside the
/// input when it is there (`automatic`), the file `path`, or nowhere.
struct NamesChoice {
    enum class Mode : std::uint8_t { Automatic, File, None };
    Mode mode = Mode::Automatic;
    std::string path;
};

/// What list says of the file before its diagnostics, from the reading when it can.
using BeforeDiagnostics = std::function<void(const LoadedFirmware* loaded, const Analysis* analysis)>;

/// Loads `input` with loadFirmware (each diagnostic goes to `diagnostics` as
/// check prints it, when it is found), analyses it for `part` and writes the
/// listing in `format` to `output` ("-": standard output), atomically; what
/// the writer cannot write as the file has it is said on `report`, a line
/// each. Throws RunError, and writes no file, when the input cannot be read,
/// when nothing could be read from it, or when the output cannot be written;
/// a file with errors is listed all the same. Names and comments come from
/// `names` (a names file that cannot be read, or an entry that cannot be used,
/// is said on `diagnostics` and the listing goes on without it).
/// `before`, when given, is called once, before anything is said on
/// `diagnostics`: with the reading and its analysis when the reading found
/// nothing to say (the analysis null when names gave it hints), with nulls
/// otherwise (at the reading's first diagnostic, or when the run fails first).
void listFirmware(const Part& part, const ListingFormat& format, const std::string& input, const std::string& output,
                  ByteSink& diagnostics, ByteSink& report, const NamesChoice& names = {},
                  bool deviceIdentified = false, const BeforeDiagnostics& before = {});

}  // namespace tavik
