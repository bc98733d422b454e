// `tavik-cli names`: the names a symbols file knows, merged into the names file beside a firmware file.
#pragma once

#include <string>

#include "common/byte_sink.h"

namespace tavik {

/// Reads the symbols file `symbols` (readSymbols) and merges its names into
/// FILE.tavik.json beside the firmware file `file`, creating it when needed
/// (atomically; left as it is when nothing changes). A name the file already
/// has stays; an imported name is refused, with the reason on `errors`, where
/// it cannot stand in source (NameChecker) or where the symbols file says its
/// address holds another word than the firmware file (another build). The
/// part is `device`, else the names file's, else the one the symbols file
/// names. Says on `out` how many names were taken. Returns 0, 1 when a file
/// cannot be read or written (no file changed), 2 when no part is known.
int importNames(const std::string& symbols, const std::string& device, const std::string& file, ByteSink& out,
                ByteSink& errors);

/// importNames with standard output and standard error.
int runNames(const std::string& symbols, const std::string& device, const std::string& file);

}  // namespace tavik
