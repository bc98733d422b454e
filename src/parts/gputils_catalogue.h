// Where gputils' part files are, and reading one part or the list of parts from them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parts/gputils_part.h"

namespace tavik {

/// The folders searched for part headers (pXXX.inc) and linker scripts
/// (XXX_g.lkr), in order.
struct GputilsFolders {
    std::vector<std::string> headers;
    std::vector<std::string> linkerScripts;
};

/// The folders that GPUTILS_HEADER_PATH and GPUTILS_LKR_PATH name (several
/// joined by ':'); when one is unset, gputils' installed folders
/// (share/gputils/header and lkr under gpasm's prefix, /usr and /usr/local).
GputilsFolders gputilsFolders();

/// The same from the variables' values (null when unset) and PATH.
GputilsFolders gputilsFolders(const char* headerPath, const char* linkerPath, const char* path);

/// The part `name` ("16f887", "PIC16F887", "p16f887" ...) read from its two
/// files; null when either file is not in the folders. Throws PartDataError
/// when a file cannot be read or is not a part file of the classic or the
/// enhanced mid-range core.
std::shared_ptr<const LoadedPart> loadGputilsPart(std::string_view name, const GputilsFolders& folders);

/// The keys of the classic-core parts that have both files, in name order.
std::vector<std::string> gputilsPartKeys(const GputilsFolders& folders);

/// The same, with the enhanced core's parts too when `enhancedToo`.
std::vector<std::string> gputilsPartKeys(const GputilsFolders& folders, bool enhancedToo);

}  // namespace tavik
