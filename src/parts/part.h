// Part: the facts of one PIC16 mid-range part (memories, banks, register file, configuration word).
// The whole-firmware tools read parts from here; the fixed disassembler keeps its own frozen maps.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavik {

/// Where the parts of the program hex file's word address space lie.
inline constexpr int kIdFirstAddress = 0x2000;  // four ID locations, 2000h to 2003h
inline constexpr int kIdWords = 4;
inline constexpr int kConfigAddress = 0x2007;   // the configuration word
inline constexpr int kEepromFirstAddress = 0x2100;  // data EEPROM byte n is word 2100h + n
inline constexpr int kPageWords = 0x800;        // one page of program memory (2K words)
inline constexpr int kBankSize = 0x80;          // one bank of the register file
inline constexpr int kMaxWordValue = 0x3FFF;    // a 14-bit word

/// The enhanced core's hex file word addresses: ID 8000h-8003h, the device ID
/// at 8006h, configuration words from 8007h (up to five), EEPROM byte n at
/// word F000h + n (byte address 1E000h in the file).
inline constexpr int kEnhancedIdFirstAddress = 0x8000;
inline constexpr int kEnhancedDeviceIdAddress = 0x8006;
inline constexpr int kEnhancedConfigAddress = 0x8007;
inline constexpr int kEnhancedEepromFirstAddress = 0xF000;
inline constexpr int kEnhancedMaxConfigWords = 5;
inline constexpr int kEnhancedMaxBanks = 32;      // BSR<4:0>
inline constexpr int kEnhancedMaxProgramWords = 0x8000;
/// The enhanced core's linear data memory: from 2000h, the 80 general
/// purpose bytes of each bank (20h-6Fh) one after another, up to 29AFh.
inline constexpr int kLinearFirst = 0x2000;
inline constexpr int kLinearLast = 0x29AF;
inline constexpr int kLinearBankFirst = 0x20;
inline constexpr int kLinearBankBytes = 80;

/// One special function register at its full 9-bit address (bank bits RP1:RP0
/// on top of the 7-bit operand), with the datasheet's name and bit names.
struct RegisterInfo {
    std::uint16_t address;
    std::string_view name;
    std::array<std::string_view, 8> bits;  // bit 7 first, as the datasheet draws them; "" for an unused bit

    /// The name of bit `bit` (0 to 7); "" when the bit is unimplemented.
    constexpr std::string_view bitName(int bit) const { return bits[static_cast<std::size_t>(7 - bit)]; }
};

/// A range of 9-bit register file addresses, both ends included.
struct RamRange {
    std::uint16_t first;
    std::uint16_t last;

    constexpr bool contains(int address) const { return first <= address && address <= last; }
};

/// Addresses first..last reach the same cells as home..home + (last - first).
struct Mirror {
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t home;
};

/// One setting of a configuration field: the field's bits (already masked),
/// the datasheet's name, and the gpasm header symbol that selects it.
struct ConfigSetting {
    std::uint16_t bits;
    std::string_view name;
    std::string_view symbol;
};

/// One field of a configuration word (the word at 2007h unless `word` says
/// otherwise: 1 for the second word at 2008h).
struct ConfigField {
    std::uint16_t mask;
    std::string_view name;  // as the datasheet's configuration word register writes it
    std::span<const ConfigSetting> settings;
    int word = 0;
};

/// The instruction core: the classic mid-range (RP1:RP0 and IRP banking) or
/// the enhanced mid-range (BSR, MOVLP, 32 banks).
enum class CoreKind { Classic, Enhanced };

/// Everything known of one part. Register rows stand at their home address
/// (the lowest address that reaches the register); `mirrors` maps every other
/// address that reaches a register or RAM cell to its home.
struct Part {
    std::string_view name;        // "PIC16F877A"
    std::string_view key;         // "16f877a": what --device and JSON name it by
    std::string_view header;      // gpasm's header file, "p16f877a.inc"
    int programWords;
    int eepromBytes;
    int banks;                    // 1, 2 or 4 on the classic core
    std::span<const RegisterInfo> registers;  // sorted by address
    std::span<const RamRange> generalRam;     // home addresses of general-purpose RAM
    std::optional<RamRange> sharedRam;        // general RAM that every bank reaches (home addresses)
    std::span<const RamRange> unimplemented;
    std::span<const Mirror> mirrors;
    std::span<const ConfigField> configFields;
    CoreKind core = CoreKind::Classic;
    int configWords = 1;          // configuration words from 2007h on (8007h on the enhanced core)
    int calibrationWord = -1;     // the program word holding the OSCCAL RETLW, or -1

    /// Pages of 2K words of program memory.
    constexpr int pages() const { return (programWords + kPageWords - 1) / kPageWords; }

    constexpr bool enhanced() const { return core == CoreKind::Enhanced; }
    /// The hex file word address of the first configuration word, ID location and EEPROM byte.
    constexpr int configAddress() const { return enhanced() ? kEnhancedConfigAddress : kConfigAddress; }
    constexpr int idFirstAddress() const { return enhanced() ? kEnhancedIdFirstAddress : kIdFirstAddress; }
    constexpr int eepromFirstAddress() const { return enhanced() ? kEnhancedEepromFirstAddress : kEepromFirstAddress; }
};

// --- building the tables --------------------------------------------------

/// The address a row of a table starts at.
constexpr int firstAddress(const RegisterInfo& row) { return row.address; }
constexpr int firstAddress(const Mirror& row) { return row.first; }

/// The rows of several arrays (of registers, or of mirrors) in one, sorted by address.
template <typename Row, std::size_t... N>
constexpr auto joinRows(const std::array<Row, N>&... parts) {
    std::array<Row, (N + ...)> rows{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), rows.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return firstAddress(a) < firstAddress(b); });
    return rows;
}

/// What the parts of a family that come in one size share: program memory,
/// EEPROM, banks, general RAM, the RAM every bank reaches, and the mirrors.
struct PartMemories {
    int programWords;
    int eepromBytes;
    int banks;
    std::span<const RamRange> generalRam;
    std::optional<RamRange> sharedRam;
    std::span<const Mirror> mirrors;
};

/// How a part is known: its name, its key and gpasm's header for it.
struct PartNames {
    std::string_view name;
    std::string_view key;
    std::string_view header;
};

/// One row of a family's table: a part of the classic core made of its
/// names and the family's blocks it has.
constexpr Part familyPart(const PartNames& names, const PartMemories& memories,
                          std::span<const RegisterInfo> registers, std::span<const RamRange> unimplemented,
                          std::span<const ConfigField> configFields) {
    return Part{
        .name = names.name, .key = names.key, .header = names.header,
        .programWords = memories.programWords, .eepromBytes = memories.eepromBytes, .banks = memories.banks,
        .registers = registers, .generalRam = memories.generalRam, .sharedRam = memories.sharedRam,
        .unimplemented = unimplemented, .mirrors = memories.mirrors, .configFields = configFields,
    };
}

/// Checks a part's tables promise: registers sorted with no address twice and
/// inside the banks; general RAM, unimplemented ranges and registers never
/// overlapping; mirrors pointing at a home inside bank range; every setting
/// inside its field's mask; no two fields sharing a bit.
constexpr bool partIsConsistent(const Part& part) {
    const int top = part.banks * kBankSize;
    for (std::size_t i = 0; i < part.registers.size(); ++i) {
        if (part.registers[i].address >= top) return false;
        if (i > 0 && part.registers[i - 1].address >= part.registers[i].address) return false;
        for (const RamRange& ram : part.generalRam) {
            if (ram.contains(part.registers[i].address)) return false;
        }
        for (const RamRange& bad : part.unimplemented) {
            if (bad.contains(part.registers[i].address)) return false;
        }
    }
    for (const RamRange& ram : part.generalRam) {
        if (ram.first > ram.last || ram.last >= top) return false;
        for (const RamRange& bad : part.unimplemented) {
            if (bad.contains(ram.first) || bad.contains(ram.last)) return false;
        }
    }
    for (const Mirror& mirror : part.mirrors) {
        if (mirror.first > mirror.last || mirror.last >= top) return false;
        if (mirror.home + (mirror.last - mirror.first) >= mirror.first) return false;  // home lies below
    }
    std::array<std::uint16_t, kEnhancedMaxConfigWords> used{};
    for (const ConfigField& field : part.configFields) {
        if (field.word < 0 || field.word >= part.configWords || field.word >= kEnhancedMaxConfigWords) return false;
        std::uint16_t& taken = used[static_cast<std::size_t>(field.word)];
        if ((taken & field.mask) != 0 || field.settings.empty()) return false;
        taken = static_cast<std::uint16_t>(taken | field.mask);
        for (const ConfigSetting& setting : field.settings) {
            if ((setting.bits & ~field.mask) != 0) return false;
        }
    }
    const bool enhanced = part.core == CoreKind::Enhanced;
    return part.programWords > 0 && part.programWords <= (enhanced ? kEnhancedMaxProgramWords : 0x2000) &&
           part.eepromBytes <= 0x100 && part.banks >= 1 && part.banks <= (enhanced ? kEnhancedMaxBanks : 4) &&
           part.configWords >= 1 && part.configWords <= (enhanced ? kEnhancedMaxConfigWords : 2) &&
           part.calibrationWord < part.programWords;
}

/// Checks that a part's tables share its register file out without a gap:
/// every address below banks x 80h is exactly one of a register's home,
/// general RAM, an unimplemented address or a mirror, and every mirror
/// reaches a register or general RAM.
constexpr bool coversEveryAddressOnce(const Part& part) {
    const auto cells = [&part](int address) {  // registers and general RAM at `address`
        int count = 0;
        for (const RegisterInfo& row : part.registers) count += row.address == address ? 1 : 0;
        for (const RamRange& ram : part.generalRam) count += ram.contains(address) ? 1 : 0;
        return count;
    };
    for (int address = 0; address < part.banks * kBankSize; ++address) {
        int takers = cells(address);
        for (const RamRange& bad : part.unimplemented) takers += bad.contains(address) ? 1 : 0;
        for (const Mirror& mirror : part.mirrors) takers += mirror.first <= address && address <= mirror.last ? 1 : 0;
        if (takers != 1) return false;
    }
    for (const Mirror& mirror : part.mirrors) {
        for (int home = mirror.home; home <= mirror.home + (mirror.last - mirror.first); ++home) {
            if (cells(home) != 1) return false;
        }
    }
    return true;
}

// --- reading the tables -----------------------------------------------------

/// What a 9-bit register file address reaches.
enum class RamKind { Special, General, Unimplemented };

struct RamCell {
    RamKind kind;
    std::uint16_t home;              // the address the cell is known by
    const RegisterInfo* reg;         // the register, for RamKind::Special
    bool shared;                     // general RAM that every bank reaches
};

/// The address `address` (0 to banks x 80h - 1) reaches, through any mirror.
RamCell ramCell(const Part& part, int address);

/// ramCell of every address, 0 to banks x 80h - 1, in one pass.
std::vector<RamCell> ramCells(const Part& part);

/// The register reached at the full 9-bit address, through any mirror; null
/// for general RAM and unimplemented addresses.
const RegisterInfo* findRegister(const Part& part, int address);

/// Every full address that reaches the cell whose home address is `home`,
/// lowest first (the home itself when it is in the register file): where a
/// register or a RAM cell is mirrored across banks.
std::vector<int> addressesOf(const Part& part, int home);

/// The register of that name (case-sensitive, datasheet spelling), or null.
const RegisterInfo* findRegister(const Part& part, std::string_view name);

/// One field of a configuration word and the name of its setting; the setting
/// is "?" (and `match` null) when no setting of the field has those bits.
struct DecodedField {
    std::string_view field;
    std::string_view setting;
    const ConfigSetting* match;
    const ConfigField* definition;  // the part's row of the field: its mask and settings
};

/// The fields of the configuration word at 2007h + `index` (of the value
/// `word`), in the part's order.
std::vector<DecodedField> decodeConfig(const Part& part, std::uint16_t word, int index = 0);

}  // namespace tavik
