// The report of check: what is wrong with each whole firmware file, as text or JSON.
#pragma once

#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "parts/part.h"

namespace tavik {

enum class CheckFormat { Text, Json };

/// Loads each file with loadFirmware and writes, as it goes, its diagnostics
/// (text: "FILE:LINE:COLUMN: error|warning: MESSAGE") and then a summary of
/// what it sets; JSON: one array, an object per file. A file that cannot be
/// read is said on `failures` (the error's text, a line) and counts as an
/// error. Returns the exit status: 0 when no file has an error, 1 otherwise.
int writeCheckReport(const std::vector<std::string>& files, const Part* part, CheckFormat format, ByteSink& out,
                     ByteSink& failures);

}  // namespace tavik
