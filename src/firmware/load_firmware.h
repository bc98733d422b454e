// loadFirmware: the one loading stage of the whole-firmware tools (check, list, the viewer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_source.h"
#include "firmware/diagnostic.h"
#include "firmware/firmware.h"
#include "parts/part.h"

namespace tavik {

/// How many diagnostics a load keeps (a damaged file may hold millions; the
/// rest are counted).
inline constexpr std::size_t kMaxKeptDiagnostics = 10000;

/// A firmware file as read, with what the reading found.
struct LoadedFirmware {
    Firmware firmware;
    std::vector<Diagnostic> diagnostics;  // the first kMaxKeptDiagnostics, in the order of the file
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    std::uint64_t notes = 0;
    /// The verdict: the file has errors and sets no word at all, so there is
    /// nothing to show or list.
    bool nothingRead = false;

    std::uint64_t total() const { return errors + warnings + notes; }
    bool hasErrors() const { return errors > 0; }
};

/// What a load does besides reading.
struct LoadOptions {
    /// Sees every diagnostic as it is found, kept or not (check prints them as
    /// it goes); may be null.
    DiagnosticSink* watcher = nullptr;
    /// Adds a note when program words are set but none at 0000h.
    bool noteMissingReset = false;
};

/// Reads `source` for `part` (null: no part, the largest mid-range memories
/// are the bounds), keeps and counts its diagnostics and gives the verdict.
/// Throws RunError only when the input cannot be read.
LoadedFirmware loadFirmware(ByteSource& source, const Part* part, const LoadOptions& options = {});

}  // namespace tavik
