// Firmware: the words an Intel HEX file sets in program memory, ID locations, configuration and EEPROM.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "parts/part.h"

namespace tavik {

enum class HexFormat { Inhx8m, Inhx32 };

/// One cell the file may set: its value and the line that set it (0: not set).
struct FirmwareCell {
    std::uint16_t value = 0;
    std::uint64_t line = 0;

    bool isSet() const { return line != 0; }
};

/// A sparse model of a whole firmware file, of fixed size whatever the input:
/// the largest classic mid-range memories (8K program words, 256 EEPROM
/// bytes), or the program memory of the enhanced part a reading is for, and
/// the four ID locations and configuration words.
struct Firmware {
    static constexpr int kMaxProgramWords = 0x2000;
    static constexpr int kMaxEepromBytes = 0x100;

    Firmware() = default;
    /// Nothing set, with room for `programWords` program words.
    explicit Firmware(int programWords) : program(static_cast<std::size_t>(programWords)) {}

    HexFormat format = HexFormat::Inhx8m;  // Inhx32 once a type 02 or 04 record is read
    std::vector<FirmwareCell> program = std::vector<FirmwareCell>(kMaxProgramWords);
    std::vector<FirmwareCell> id = std::vector<FirmwareCell>(kIdWords);
    FirmwareCell config;
    FirmwareCell config2;  // the second configuration word (2008h), on parts that have one
    std::vector<FirmwareCell> eeprom = std::vector<FirmwareCell>(kMaxEepromBytes);  // low bytes only
    /// Program words read with a value above 3FFFh: the whole 16-bit value and
    /// its line. They are `range` errors and stay out of `program`; a listing
    /// that must give back every word the file holds can still show them.
    /// Empty until the first such word, then as long as `program`.
    std::vector<FirmwareCell> wideProgram;
    /// The configuration word as the file wrote it when bits 14-15 were set
    /// (XC8 and HI-TECH write F0F5h or FFFFh); `config` holds its 14 bits,
    /// which are all the chip keeps.
    FirmwareCell wideConfig;
    FirmwareCell wideConfig2;  // the same for the second configuration word
    /// The enhanced core's configuration words 3 to 5 (8009h-800Bh) and
    /// their values as written when bits 14-15 were set.
    std::array<FirmwareCell, 3> configMore{};
    std::array<FirmwareCell, 3> wideConfigMore{};
    FirmwareCell deviceId;  // the enhanced core's device ID word (8006h)

    /// Configuration word `index` (0 for the first).
    const FirmwareCell& configWord(int index) const {
        return index == 0 ? config : index == 1 ? config2 : configMore[static_cast<std::size_t>(index - 2)];
    }
    /// The part a compiler's trailer after the end record names (CCS writes
    /// ";PIC16F877"), as the file spells it; empty when there is none.
    std::string builtFor;
    std::uint64_t builtForLine = 0;
    bool sawEnd = false;
    std::uint64_t records = 0;  // records read without error

    /// How many program words are set, and the lowest and highest of them.
    struct Span {
        int count = 0;
        int first = -1;
        int last = -1;
    };
    Span programSpan() const;
    /// The cell of `wideProgram` at program address `address`; unset where it holds none.
    const FirmwareCell& wideWord(int address) const {
        static constexpr FirmwareCell kUnset{};
        const auto a = static_cast<std::size_t>(address);
        return a < wideProgram.size() ? wideProgram[a] : kUnset;
    }
    int eepromCount() const;
    bool hasId() const;
};

}  // namespace tavik
