// The names file on disk: reading it (what cannot be used reported, never fatal), saying what is wrong with it, writing it atomically.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "listing/names_file.h"

namespace tavik {

/// The whole of a small text file (a names or symbols file, at most 64 MB);
/// nothing when it does not exist. Throws RunError when it cannot be read or
/// is larger.
std::optional<std::string> readSmallFile(const std::string& path);

/// Reads the names file at `path`. Returns nothing when the file does not
/// exist (said in `problems` only when `required`) or cannot be read (said);
/// otherwise what parseNames makes of it, its problems added.
std::optional<ProgramNames> readNamesFile(const std::string& path, bool required, std::vector<NamesProblem>& problems);

/// Writes "PATH:LINE: warning: message" for each problem ("PATH: warning:"
/// for one of the whole file).
void reportNamesProblems(const std::string& path, const std::vector<NamesProblem>& problems, ByteSink& errors);

/// Writes `names` to `path` atomically, unless the file holds those very
/// bytes already. Returns true when the file was written. Throws RunError
/// when it cannot be written (the old file stays as it was).
bool writeNamesFile(const std::string& path, const ProgramNames& names);

}  // namespace tavik
