// Reading a part's register map and configuration fields.
#include "parts/part.h"

namespace tavik {

namespace {

// The home address of `address`: the lowest address reaching the same cell.
int homeAddress(const Part& part, int address) {
    for (const Mirror& mirror : part.mirrors) {
        if (mirror.first <= address && address <= mirror.last) return mirror.home + (address - mirror.first);
    }
    return address;
}

// The register whose own address is `home`, or null.
const RegisterInfo* registerAtHome(const Part& part, int home) {
    const auto row = std::lower_bound(part.registers.begin(), part.registers.end(), home,
                                      [](const RegisterInfo& r, int a) { return r.address < a; });
    return row != part.registers.end() && row->address == home ? &*row : nullptr;
}

// Does general RAM hold home address `home`?
bool inGeneralRam(const Part& part, int home) {
    return std::any_of(part.generalRam.begin(), part.generalRam.end(), [&](const RamRange& ram) { return ram.contains(home); });
}

// The cell at home address `home`, whose register (null when none) is `reg`;
// `general` when general RAM holds the address.
RamCell cellWith(const Part& part, int home, const RegisterInfo* reg, bool general) {
    RamCell cell{RamKind::Unimplemented, static_cast<std::uint16_t>(home), reg, false};
    if (reg != nullptr) {
        cell.kind = RamKind::Special;
    } else if (general) {
        cell.kind = RamKind::General;
        cell.shared = part.sharedRam.has_value() && part.sharedRam->contains(home);
    }
    return cell;
}

// The cell of a register file address whose home address is `home`.
RamCell cellAtHome(const Part& part, int address, int home) {
    if (address < 0 || address >= part.banks * kBankSize) return {RamKind::Unimplemented, static_cast<std::uint16_t>(home), nullptr, false};
    return cellWith(part, home, registerAtHome(part, home), inGeneralRam(part, home));
}

}  // namespace

RamCell ramCell(const Part& part, int address) { return cellAtHome(part, address, homeAddress(part, address)); }

std::vector<RamCell> ramCells(const Part& part) {
    const int size = part.banks * kBankSize;
    std::vector<int> home(static_cast<std::size_t>(size));
    for (int address = 0; address < size; ++address) home[static_cast<std::size_t>(address)] = address;
    // The first mirror that holds an address decides: the last written here.
    for (std::size_t m = part.mirrors.size(); m-- > 0;) {
        const Mirror& mirror = part.mirrors[m];
        for (int address = mirror.first; address <= mirror.last && address < size; ++address) {
            home[static_cast<std::size_t>(address)] = mirror.home + (address - mirror.first);
        }
    }
    // Each home address's register (the first row for it, as registerAtHome finds it), looked up once.
    std::vector<const RegisterInfo*> registerOf(static_cast<std::size_t>(size), nullptr);
    for (const RegisterInfo& row : part.registers) {
        if (row.address < size && registerOf[static_cast<std::size_t>(row.address)] == nullptr) {
            registerOf[static_cast<std::size_t>(row.address)] = &row;
        }
    }
    // And which home addresses general RAM holds, marked range by range.
    std::vector<bool> general(static_cast<std::size_t>(size), false);
    for (const RamRange& ram : part.generalRam) {
        for (int address = ram.first; address <= ram.last && address < size; ++address) {
            general[static_cast<std::size_t>(address)] = true;
        }
    }
    std::vector<RamCell> cells;
    cells.reserve(home.size());
    for (int address = 0; address < size; ++address) {
        const int at = home[static_cast<std::size_t>(address)];
        const auto i = static_cast<std::size_t>(at);
        cells.push_back(at >= 0 && at < size ? cellWith(part, at, registerOf[i], general[i]) : cellAtHome(part, address, at));
    }
    return cells;
}

const RegisterInfo* findRegister(const Part& part, int address) { return registerAtHome(part, homeAddress(part, address)); }

std::vector<int> addressesOf(const Part& part, int home) {
    std::vector<int> addresses;
    for (int address = 0; address < part.banks * kBankSize; ++address) {
        if (homeAddress(part, address) == home) addresses.push_back(address);
    }
    return addresses;
}

const RegisterInfo* findRegister(const Part& part, std::string_view name) {
    for (const RegisterInfo& row : part.registers) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

std::vector<DecodedField> decodeConfig(const Part& part, std::uint16_t word, int index) {
    std::vector<DecodedField> fields;
    for (const ConfigField& field : part.configFields) {
        if (field.word != index) continue;
        DecodedField decoded{field.name, "?", nullptr, &field};
        for (const ConfigSetting& setting : field.settings) {
            if ((word & field.mask) == setting.bits) {
                decoded.setting = setting.name;
                decoded.match = &setting;
            }
        }
        fields.push_back(decoded);
    }
    return fields;
}

}  // namespace tavik
