// `tavik-cli list`: read a whole firmware file, analyse it for a part, write the listing.
#pragma once

#include <cstdint>
#include <string>

#include "common/byte_sink.h"

namespace tavik {

/// Where `list` takes names and comments from: FILE.tavik.json beside the
/// input when it is there (`automatic`), the file `path`, or nowhere.
struct NamesChoice {
    enum class Mode : std::uint8_t { Automatic, File, None };
    Mode mode = Mode::Automatic;
    std::string path;
};

/// Reads `input` with readFirmware (its diagnostics go to `errors` as check
/// prints them), analyses it for the part `device` and writes the listing in
/// `format` (a name of kListingFormats; what a writer cannot write as the
/// file has it is said on `errors`) to `output` ("-": standard output),
/// atomically. Names and comments come from `names` (a file that cannot be
/// read, or an entry that cannot be used, is reported and the listing goes on
/// without it). Returns the exit status: 2 when `device` is empty or unknown or
/// `format` unknown (a usage message on `errors`), 1 when the input cannot be
/// read or nothing could be read from it (no file written), 0 otherwise, even
/// when the file has errors.
int listFirmware(const std::string& device, const std::string& format, const std::string& input,
                 const std::string& output, ByteSink& errors, const NamesChoice& names = {});

/// listFirmware with standard error.
int runList(const std::string& device, const std::string& format, const std::string& input, const std::string& output,
            const NamesChoice& names = {});

}  // namespace tavik
