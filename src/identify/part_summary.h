// The facts of every known part that identifying a firmware file weighs,
// kept small: memories, the kind of every register file cell, the
// configuration fields. Read once per run; the parts' own tables are let go.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parts/gputils_catalogue.h"
#include "parts/part.h"

namespace tavik {

/// What one full register file address of a part reaches.
enum class CellKind : std::uint8_t { Unimplemented, General, Special };

/// One part, as identification sees it.
struct PartSummary {
    std::string key;   // "16f628a"
    std::string name;  // "PIC16F628A"
    CoreKind core = CoreKind::Classic;
    bool builtIn = false;
    int programWords = 0;
    int eepromBytes = 0;
    int banks = 0;
    int configWords = 1;
    int calibrationWord = -1;
    /// The kind of every full address, banks x 80h of them.
    std::vector<CellKind> cells;
    /// Whether the address reaches its cell through a mirror (another bank's).
    std::vector<bool> mirrored;
    int registerCount = 0;  // special function registers, each once
    /// The special function registers by full address (mirrors included), for the evidence's words.
    std::vector<std::pair<std::uint16_t, std::string>> registerNames;

    struct Field {
        std::uint16_t mask;
        int word;
        std::string name;
        std::vector<std::uint16_t> settings;
    };
    std::vector<Field> fields;
    /// Per configuration word, the bits some field holds.
    std::array<std::uint16_t, kEnhancedMaxConfigWords> fieldBits{};

    CellKind cell(int fullAddress) const {
        return fullAddress >= 0 && fullAddress < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(fullAddress)]
                                                                              : CellKind::Unimplemented;
    }
    /// The register's name at that full address; "" for none.
    std::string_view registerName(int fullAddress) const;
};

/// The summary of one part.
PartSummary summarisePart(const Part& part);

/// Every part known, built in first, then every part in gputils' files
/// (classic and enhanced), each summarised once; and how common each kind of
/// cell is at each full address among the parts of a core.
struct PartCatalogue {
    std::vector<PartSummary> parts;

    /// How many parts of `core` have a cell of `kind` at `fullAddress`, and how many parts the core has.
    int countWith(CoreKind core, int fullAddress, CellKind kind) const;
    int countOf(CoreKind core) const { return core == CoreKind::Classic ? classicParts_ : enhancedParts_; }

    /// Fills the counts; called once the parts are in.
    void count();

    /// The part of that key, or null.
    const PartSummary* find(std::string_view key) const;

private:
    static constexpr int kClassicCells = 4 * kBankSize;
    static constexpr int kEnhancedCells = kEnhancedMaxBanks * kBankSize;
    std::vector<std::array<std::uint16_t, 3>> classicCounts_ = std::vector<std::array<std::uint16_t, 3>>(kClassicCells);
    std::vector<std::array<std::uint16_t, 3>> enhancedCounts_ = std::vector<std::array<std::uint16_t, 3>>(kEnhancedCells);
    int classicParts_ = 0;
    int enhancedParts_ = 0;
};

/// Reads every part once: the built-in ones and those of gputils' files in
/// `folders`. A part file that cannot be read is told to `badPart` (the
/// fault's text) and left out.
PartCatalogue loadPartCatalogue(const GputilsFolders& folders, const std::function<void(const std::string&)>& badPart);

/// True for the twin of a part made for another supply range (16LF1938 of
/// 16F1938, 12HV615 of 12F615): the same chip as far as a file can tell.
bool isSupplyTwin(std::string_view key);

}  // namespace tavik
