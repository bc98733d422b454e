// The report of `tavik-cli check` (text or JSON) and the parts list of `tavik-cli devices`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/byte_sink.h"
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
};
using CheckPartChooser = std::function<CheckPart(const std::string& file)>;

/// Reads each file with readFirmware and writes, as it goes, its diagnostics
/// (text: "FILE:LINE:COLUMN: error|warning: MESSAGE") and then a summary of
/// what it sets; JSON: one array, an object per file. A file that cannot be
/// read is reported on `errors` ("tavik-cli: PATH: ...") and counts as an
/// error. Returns the exit status: 0 when no file has an error, 1 otherwise.
int writeCheckReport(const std::vector<std::string>& files, const Part* part, CheckFormat format, ByteSink& out,
                     ByteSink& errors, const CheckPartChooser& choose = {});

/// `tavik-cli check`: the report on standard output, failures on standard
/// error; returns the exit status (2 when `device` names no part).
int runCheck(const std::vector<std::string>& files, const std::string& device, bool json);

/// The parts known, built in and in gputils' files, a line each (or a JSON
/// array of objects): name, program words and pages, EEPROM bytes, RAM banks,
/// general-purpose RAM bytes, gpasm header and where the data comes from. A
/// part file that cannot be read is reported on `errors` and left out.
void writeDeviceList(ByteSink& out, bool json, ByteSink& errors);

/// `tavik-cli devices`: the list on standard output; returns the exit status.
int runDevices(bool json);

}  // namespace tavik
