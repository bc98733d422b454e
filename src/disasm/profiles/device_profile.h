// DeviceProfile: a device's register rows and RAM layout, and the checks over them.
// The fixed disassembler keeps these maps of its own (not src/parts/): its listing is frozen, quirks included.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tavik {

/// One row of a device's register table.
struct SfrEntry {
    int address;                // 7-bit register address, 00h to 7Fh
    std::string_view name;      // replaces the operand number; empty: the number stays
    std::string_view comment;   // the instruction's comment; may be empty
};

/// A range of register addresses, both bounds included.
struct AddressRange {
    int first;
    int last;

    constexpr bool contains(int address) const { return first <= address && address <= last; }
};

/// RAM that every bank shares, and the comment that says so.
struct CommonRam {
    AddressRange addresses;
    std::string_view text;
};

/// Where a device has general-purpose RAM, where it has none, and which part
/// all banks share.
struct RamLayout {
    int firstGeneral;                          // the first entry of a label set names this address
    std::span<const AddressRange> unimplemented;
    std::optional<CommonRam> common;           // none on the PIC16F84, whose general RAM both banks reach alike
};

/// What the word 0067h (TRIS on the third port) decodes to on a device.
struct TrisOutcome {
    std::string_view operand;
    std::string_view comment;
};

/// A device's register map and RAM layout, fixed when a program is built.
/// Bank bits are not followed: one row stands for every bank at its address.
struct DeviceProfile {
    std::string_view name;
    std::span<const SfrEntry> registers;  // tried in this order; no address twice
    RamLayout ramLayout;
    TrisOutcome word0067;
};

/// True when no address stands in two rows.
constexpr bool addressesAreUnique(std::span<const SfrEntry> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i].address == rows[j].address) return false;
        }
    }
    return true;
}

/// True when the address is a row of the device's register table.
constexpr bool isSpecialFunctionRegister(const DeviceProfile& profile, int address) {
    for (const SfrEntry& entry : profile.registers) {
        if (entry.address == address) return true;
    }
    return false;
}

/// True when the device has no RAM at the address.
constexpr bool isUnimplemented(const RamLayout& layout, int address) {
    for (const AddressRange& range : layout.unimplemented) {
        if (range.contains(address)) return true;
    }
    return false;
}

}  // namespace tavik
