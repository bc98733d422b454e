// Identification as the commands write it, and the part that list and check take when no
// --device is given, or what they say when the one given does not fit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_sink.h"
#include "identify/identify.h"
#include "parts/parts.h"

namespace tavik {

/// Classes written per file: the best ones, at most this many.
inline constexpr std::size_t kMaxCandidates = 10;

/// The header's words for a part that identification chose.
inline constexpr std::string_view kIdentifiedNote = "(identified; give --device to choose)";

/// The catalogue of every part, read the first time it is asked for.
class PartCatalogueOnce {
public:
    explicit PartCatalogueOnce(ByteSink* errors = nullptr) : errors_(errors) {}
    const PartCatalogue& get();

private:
    ByteSink* errors_;
    std::optional<PartCatalogue> catalogue_;
};

/// The text of one file's classes: a line each, best first, at most
/// kMaxCandidates: "  1. 16f627a/16f628a/16f648a  classic  0.97  uses its CMCON (01Fh); ...".
std::string candidateLines(const Identification& identification);

/// The classes as a JSON array of {"parts", "core", "score", "evidence"}, at most kMaxCandidates.
std::string candidatesJson(const Identification& identification);

/// Identifies each file and writes, per file, a first line saying what the
/// evidence decides and the candidate lines (or one JSON array of
/// {"file", "candidates", "identified"}). A file that cannot be read is said
/// on `errors`. Returns 0, or 1 when a file could not be read.
int writeIdentification(const std::vector<std::string>& files, bool json, PartCatalogue const& catalogue, ByteSink& out,
                        ByteSink& errors);

/// The part a whole-firmware command works with for one file.
struct PartChoice {
    PartHandle part;            // null: no part (undecided without --device)
    bool identified = false;    // chosen by identification
    std::optional<Identification> identification;  // when identification ran
    std::vector<std::string> warnings;  // said on standard error: the part given does not fit
};

/// Without a part `given`: identifies the file and takes the first part of the
/// best class when the evidence decides. With it: that part, and warnings
/// naming the better classes when strong evidence stands against it (none
/// when the file cannot be read: the command's reading says so). `command`
/// starts the warnings (the program's name and the command's). Throws RunError when a file to
/// identify cannot be read and PartDataError for a bad part file. Only a
/// regular file can be read twice: standard input ("-"), a pipe or a device
/// is never identified (no part without one given).
PartChoice choosePart(const std::string& file, const PartHandle& given, const std::string& command,
                      PartCatalogueOnce& catalogue);

/// With a part given, what choosePart warns: strong evidence against `part`
/// for `file`, weighed from `loaded` (the command's own reading of it for
/// `part`) when that reading found nothing to say, and `analysis` (its
/// analysis for `part` without hints, or null); otherwise, or without
/// `loaded`, from a reading of the file of its own. None when the file is not
/// a regular file or cannot be read.
std::vector<std::string> givenPartWarnings(const std::string& file, const Part& part, const std::string& command,
                                           PartCatalogueOnce& catalogue, const LoadedFirmware* loaded = nullptr,
                                           const Analysis* analysis = nullptr);

}  // namespace tavik
