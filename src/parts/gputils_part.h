// Reading a part from gputils' installed part files: the header (pXXX.inc) and
// the generic linker script (XXX_g.lkr).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "parts/part.h"

namespace tavik {

/// A part file that is not what it should be: the file, the line (0 when the
/// fault is the file as a whole) and what is wrong. `what()` reads
/// "FILE:LINE: error: message".
class PartDataError : public std::runtime_error {
public:
    PartDataError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

/// A part read from files, and the storage its `Part` points into. Keep the
/// object alive for as long as the `Part` is used; it is never moved.
struct LoadedPart {
    Part part{};
    std::deque<std::string> texts;  // names made up while reading (the part's name and key)
    std::string headerText;         // the header; most names point into it
    std::vector<RegisterInfo> registers;
    std::vector<RamRange> generalRam;
    std::vector<RamRange> unimplemented;
    std::vector<Mirror> mirrors;
    std::deque<std::vector<ConfigSetting>> settings;
    std::vector<ConfigField> configFields;
    /// Every name the header gives a register, at the register's home
    /// address (the register's own name among them).
    std::vector<std::pair<std::uint16_t, std::string_view>> registerAliases;
    /// Every name the header gives a bit: register home address, bit number
    /// and the header's spelling (NOT_TO, not TO).
    struct BitAlias {
        std::uint16_t address;
        int bit;
        std::string_view name;
    };
    std::vector<BitAlias> bitAliases;

    LoadedPart() = default;
    LoadedPart(const LoadedPart&) = delete;
    LoadedPart& operator=(const LoadedPart&) = delete;
};

/// What the files a part is read from hold, with the names they are shown by
/// in messages.
struct PartFiles {
    std::string headerPath;
    std::string headerText;
    std::string linkerPath;
    std::string linkerText;
};

/// Which banks a register mirror reaches, for a classic-core part.
enum class MirrorBanks : std::uint8_t { Every, FourBankBank2, FourBankBank3 };

/// A register the datasheets put in more banks than the header says: the
/// register at `home` is also reached at the same 7-bit address in `banks`,
/// where the header names nothing else and the address is implemented.
struct MirrorRule {
    std::uint16_t home;
    MirrorBanks banks;
};

/// The classic core's mirrors: the core registers in every bank; on four-bank
/// parts TMR0 and PORTB again in bank 2, OPTION_REG and TRISB in bank 3.
inline constexpr std::array<MirrorRule, 10> kClassicMirrorRules{{
    {0x000, MirrorBanks::Every},          // INDF
    {0x002, MirrorBanks::Every},          // PCL
    {0x003, MirrorBanks::Every},          // STATUS
    {0x004, MirrorBanks::Every},          // FSR
    {0x00A, MirrorBanks::Every},          // PCLATH
    {0x00B, MirrorBanks::Every},          // INTCON
    {0x001, MirrorBanks::FourBankBank2},  // TMR0
    {0x006, MirrorBanks::FourBankBank2},  // PORTB
    {0x081, MirrorBanks::FourBankBank3},  // OPTION_REG
    {0x086, MirrorBanks::FourBankBank3},  // TRISB
}};

/// The part whose files `files` holds, `key` being its short name ("16f887").
/// Throws PartDataError naming the file and line when a file is not a part
/// file of the classic or the enhanced 14-bit core or contradicts itself.
std::shared_ptr<const LoadedPart> readGputilsPart(std::string_view key, PartFiles files);

/// "16f887" for "16f887", "pic16f887", "PIC16F887" and gputils' "p16f887":
/// lower case, without the "pic" or "p" before the digits.
std::string partKey(std::string_view name);

/// "PIC16F887" for the key "16f887".
std::string partDisplayName(std::string_view key);

}  // namespace tavik
