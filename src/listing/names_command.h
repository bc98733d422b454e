// Importing names: the names a symbols file knows, merged into the names file beside a firmware file.
#pragma once

#include <string>

#include "common/byte_sink.h"
#include "parts/part.h"

namespace tavik {

/// Reads the symbols file `symbols` (readSymbols) and merges its names into
/// FILE.tavik.json beside the firmware file `file`, creating it when needed
/// (atomically; left as it is when nothing changes). A name the file already
/// has stays; an imported name is refused, with the reason on `errors`, where
/// it cannot stand in source (NameChecker) or where the symbols file says its
/// address holds another word than the firmware file (another build). The
/// part is `part`, else the names file's, else the one the symbols file
/// names (when none is known, says so on `refusal` and returns 2). Says on
/// `out` how many names were taken. Returns 0; throws RunError (or
/// PartDataError), and changes no file, when a file cannot be read or written.
int importNames(const std::string& symbols, const Part* part, const std::string& file, ByteSink& out, ByteSink& errors,
                ByteSink& refusal);

}  // namespace tavik
