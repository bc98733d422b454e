// Summarising every known part once, and counting how common each cell is.
#include "identify/part_summary.h"

#include <algorithm>

#include "parts/parts.h"

namespace tavik {

// Binary search, so registerNames must stay in ascending address order, as summarisePart builds
// it. lower_bound stops at the first entry not below the address, which for an address without a
// special register is a later register's entry, hence the exact comparison. The view points into
// this summary's own string and must not outlive it.
std::string_view PartSummary::registerName(int fullAddress) const {
    const auto row = std::lower_bound(registerNames.begin(), registerNames.end(), fullAddress,
                                      [](const auto& entry, int address) { return entry.first < address; });
    return row != registerNames.end() && row->first == fullAddress ? std::string_view(row->second) : std::string_view();
}

PartSummary summarisePart(const Part& part) {
    PartSummary summary;
    summary.key = std::string(part.key);
    summary.name = std::string(part.name);
    summary.core = part.core;
    summary.builtIn = isBuiltIn(part);
    summary.programWords = part.programWords;
    summary.eepromBytes = part.eepromBytes;
    summary.banks = part.banks;
    summary.configWords = part.configWords;
    summary.calibrationWord = part.calibrationWord;
    summary.cells.resize(static_cast<std::size_t>(part.banks * kBankSize));
    summary.mirrored.resize(summary.cells.size());
    const std::vector<RamCell> cells = ramCells(part);
    for (int address = 0; address < part.banks * kBankSize; ++address) {
        const RamCell& cell = cells[static_cast<std::size_t>(address)];
        summary.cells[static_cast<std::size_t>(address)] = cell.kind == RamKind::Special   ? CellKind::Special
                                                           : cell.kind == RamKind::General ? CellKind::General
                                                                                           : CellKind::Unimplemented;
        summary.mirrored[static_cast<std::size_t>(address)] = cell.home != address;
        // A register reached from several banks counts once, at its home address, but gets a name
        // entry at every address that reaches it. Walking the addresses upwards keeps those
        // entries sorted for registerName.
        if (cell.kind == RamKind::Special && cell.home == address) ++summary.registerCount;
        if (cell.kind == RamKind::Special) summary.registerNames.emplace_back(address, std::string(cell.reg->name));
    }
    for (const ConfigField& field : part.configFields) {
        PartSummary::Field summaryField{field.mask, field.word, std::string(field.name), {}};
        for (const ConfigSetting& setting : field.settings) summaryField.settings.push_back(setting.bits);
        summary.fields.push_back(std::move(summaryField));
        // Masks of one word are ORed together: fields of 0003h and 0004h leave 0007h. field.word
        // indexes a fixed array, so it must stay below kEnhancedMaxConfigWords.
        summary.fieldBits[static_cast<std::size_t>(field.word)] |= field.mask;
    }
    return summary;
}

int PartCatalogue::countWith(CoreKind core, int fullAddress, CellKind kind) const {
    const auto& counts = core == CoreKind::Classic ? classicCounts_ : enhancedCounts_;
    // An address outside the table counts as unimplemented in all parts of the core: the full
    // number for that kind, 0 for the other two.
    if (fullAddress < 0 || fullAddress >= static_cast<int>(counts.size())) return kind == CellKind::Unimplemented ? countOf(core) : 0;
    return counts[static_cast<std::size_t>(fullAddress)][static_cast<std::size_t>(kind)];
}

void PartCatalogue::count() {
    classicParts_ = enhancedParts_ = 0;
    // Clearing both tables first lets this run again after parts are added without counting the
    // earlier ones twice.
    for (auto* counts : {&classicCounts_, &enhancedCounts_}) std::fill(counts->begin(), counts->end(), std::array<std::uint16_t, 3>{});
    for (const PartSummary& part : parts) {
        const bool classic = part.core == CoreKind::Classic;
        auto& counts = classic ? classicCounts_ : enhancedCounts_;
        ++(classic ? classicParts_ : enhancedParts_);
        for (std::size_t address = 0; address < counts.size(); ++address) {
            // cell() answers Unimplemented past a part's own banks, so a two-bank part still adds
            // one at 100h and above, and the three counts at an address add up to the core's
            // number of parts.
            ++counts[address][static_cast<std::size_t>(part.cell(static_cast<int>(address)))];
        }
    }
}

// The pointer leads into `parts`, so adding a part afterwards can leave it dangling.
const PartSummary* PartCatalogue::find(std::string_view key) const {
    const std::string wanted = partKey(key);
    for (const PartSummary& part : parts) {
        if (part.key == wanted) return &part;
    }
    return nullptr;
}

PartCatalogue loadPartCatalogue(const GputilsFolders& folders, const std::function<void(const std::string&)>& badPart) {
    PartCatalogue catalogue;
    for (const Part* part : kParts) catalogue.parts.push_back(summarisePart(*part));
    for (const std::string& key : gputilsPartKeys(folders, true)) {
        if (findPart(key) != nullptr) continue;
        // The try sits inside the loop so that one unreadable part costs only itself. A null
        // handle is skipped without a word to badPart.
        try {
            // The part's tables go as soon as its summary is made.
            if (const PartHandle part = lookupPart(key, folders)) catalogue.parts.push_back(summarisePart(*part));
        } catch (const PartDataError& error) {
            if (badPart) badPart(error.what());
        }
    }
    catalogue.count();
    return catalogue;
}

bool isSupplyTwin(std::string_view key) {
    // "16lf1938", "12hv615": letters after the family digits other than a plain "f".
    const std::size_t letters = key.find_first_not_of("0123456789");
    // A key of digits alone has no letters to look at, and substr from npos would throw. "16f1938"
    // gets past this and yields "f1", so it is no twin.
    if (letters == std::string_view::npos) return false;
    return key.substr(letters, 2) == "lf" || key.substr(letters, 2) == "hv";
}

}  // namespace tavik
