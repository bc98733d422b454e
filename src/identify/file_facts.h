// What a firmware file says of the part it is for, before any part is chosen:
// its core, how far its memories reach, its configuration words, the register
// file cells its code touches under the bank it selects, and its own word.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "common/byte_source.h"
#include "firmware/load_firmware.h"
#include "parts/part.h"

namespace tavik {

/// One register operand the code uses, with what is known of the bank it
/// reaches: bank bits whose `bankKnown` bit is set hold `bank`'s value (RP1:RP0
/// on the classic core, BSR on the enhanced core).
struct CellAccess {
    std::uint8_t address7 = 0;
    std::uint8_t bankKnown = 0;
    std::uint8_t bank = 0;
    friend bool operator==(const CellAccess&, const CellAccess&) = default;
};

struct FileFacts {
    CoreKind core = CoreKind::Classic;
    std::string coreReason;   // "configuration at 8007h", "12 MOVLB/MOVLP/BRA/MOVIW words" ...
    bool coreSure = false;    // decided by where the file puts its configuration, not by its code alone
    // Counted only when where the file puts its words does not decide the core:
    int enhancedOnlyWords = 0;  // words only the enhanced core writes so
    int classicBankWords = 0;   // BSF/BCF STATUS,RP0/RP1/IRP: the classic core's bank idiom

    /// Program memory in the core's word addresses: each word's value, -1 where the file sets none.
    std::vector<int> program;
    int lastProgramWord = -1;
    int programCount = 0;
    int lastKnownTarget = -1;   // the highest CALL/GOTO target that the code's page bits decide
    int lastEepromByte = -1;
    std::array<int, kEnhancedMaxConfigWords> config{-1, -1, -1, -1, -1};  // 14-bit values, -1 when unset
    bool hasId = false;
    /// The part a compiler's trailer names, as its key ("16f877"); "" when none.
    std::string builtFor;
    std::vector<CellAccess> accesses;  // each distinct one once
    bool damaged = false;       // the file has errors: words may be missing

    int configCount() const {
        int n = 0;
        for (int value : config) n += value >= 0 ? 1 : 0;
        return n;
    }
};

/// Reads a whole Intel HEX file at every address either core uses, decides
/// the core and gathers the facts for it. Faults of the file are not reported
/// here (check says them). Throws RunError only when the input cannot be read.
FileFacts readFileFacts(ByteSource& input);

/// The same facts, without reading the file again, from a reading of it for
/// `part` that found nothing to say (no diagnostic at all: every word the
/// file sets is then in `loaded`). `analysis`, when not null, is the analysis
/// of `loaded` for `part` made without hints: a classic part's accesses are
/// then taken from it, as the chip runs the words on that part.
FileFacts fileFactsOf(const LoadedFirmware& loaded, const Part& part, const Analysis* analysis);

}  // namespace tavik
