// Importing names: symbols read, checked against the firmware's analysis, merged and written.
#include "listing/names_command.h"

#include <cstdio>

#include "analysis/analysis.h"
#include "common/byte_source.h"
#include "common/run_error.h"
#include "firmware/load_firmware.h"
#include "listing/listing_names.h"
#include "listing/names_import.h"
#include "listing/names_read.h"
#include "parts/gputils_part.h"
#include "parts/parts.h"

namespace tavik {

namespace {

std::string hexWord(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04Xh", static_cast<unsigned>(value));
    return buffer;
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

int importNames(const std::string& symbols, const Part* given, const std::string& file, ByteSink& out, ByteSink& errors,
                ByteSink& refusal) {
    const std::string namesPath = namesPathFor(file);
    std::vector<NamesProblem> problems;
    const std::optional<ProgramNames> existing = readNamesFile(namesPath, false, problems);
    reportNamesProblems(namesPath, problems, errors);
    PartHandle handle(PartHandle(), given);
    if (given == nullptr) {
        std::string partName = existing ? existing->device : std::string();
        if (partName.empty()) partName = readSymbols(symbols, *kParts.front()).processor;
        if (partName.empty()) {
            refusal.write("--device PART is required: neither " + quotedName(namesPath) + " nor " + quotedName(symbols) +
                          " names the part\n");
            return 2;
        }
        handle = lookupPart(partKey(partName));
        if (handle == nullptr) {
            refusal.write(partNameProblem(partName) + "\n");
            return 2;
        }
    }
    const Part* part = handle.get();
    {
        const SymbolsImport imported = readSymbols(symbols, *part);
        ByteSource hex(file);
        const LoadedFirmware loaded = loadFirmware(hex, part);
        const Firmware& firmware = loaded.firmware;
        const bool damaged = loaded.hasErrors();
        ProgramNames names = existing ? *existing : ProgramNames{};
        if (names.device.empty()) names.device = std::string(part->key);
        std::vector<NamesProblem> hintProblems;
        const Analysis analysis = analyse(firmware, *part, damaged, analysisHints(names, *part, hintProblems));

        std::set<int> renamed;
        for (const auto& [a, entry] : names.labels) renamed.insert(a);
        for (const ImportedName& n : imported.names) {
            if (n.kind == ImportedName::Kind::Label) renamed.insert(n.address);
        }
        NameChecker checker(analysis, renamed);
        int home = 0;
        for (const auto& [a, entry] : names.labels) checker.label(a, entry.text);
        for (const auto& [a, entry] : names.registers) checker.cell(a, entry.text, home);
        for (const auto& [a, entry] : names.eeprom) checker.eeprom(a, entry.text);

        int labels = 0, registers = 0, eeprom = 0, refused = 0, kept = 0;
        const auto refuse = [&](const ImportedName& n, const std::string& why) {
            ++refused;
            errors.write(quotedName(symbols) + (n.line > 0 ? ":" + std::to_string(n.line) : std::string()) +
                         ": warning: '" + n.name + "' at " + hexWord(n.address) + " refused: " + why + "\n");
        };
        // A name already given stays; the same name again is no news.
        const auto given = [&](const std::map<int, NamedEntry>& in, int address, const ImportedName& n) {
            const auto it = in.find(address);
            if (it == in.end()) return false;
            if (it->second.text == n.name) {
                ++kept;
            } else {
                refuse(n, "the names file calls it '" + it->second.text + "' already");
            }
            return true;
        };
        for (const ImportedName& n : imported.names) {
            if (n.kind == ImportedName::Kind::Label) {
                if (given(names.labels, n.address, n)) continue;
                // A label file's address may lie past any memory: then no word of the file is there.
                const bool inMemory = static_cast<std::size_t>(n.address) < firmware.program.size();
                const FirmwareCell cell = inMemory ? firmware.program[static_cast<std::size_t>(n.address)] : FirmwareCell{};
                if (n.word >= 0 && cell.isSet() && static_cast<int>(cell.value) != n.word) {
                    refuse(n, "the " + std::string(imported.format) + " holds " + hexWord(n.word) + " there, " +
                                  quotedName(file) + " " + hexWord(static_cast<int>(cell.value)) +
                                  " (the symbols belong to another build)");
                } else if (std::string why = checker.label(n.address, n.name); !why.empty()) {
                    refuse(n, why);
                } else {
                    names.labels[n.address] = NamedEntry{n.name, 0};
                    ++labels;
                }
            } else if (n.kind == ImportedName::Kind::Register) {
                const int cellHome = n.address < part->banks * kBankSize ? ramCell(*part, n.address).home : n.address;
                if (given(names.registers, cellHome, n)) continue;
                if (std::string why = checker.cell(n.address, n.name, home); !why.empty()) {
                    refuse(n, why);
                } else {
                    names.registers[home] = NamedEntry{n.name, 0};
                    ++registers;
                }
            } else {
                if (given(names.eeprom, n.address, n)) continue;
                if (std::string why = checker.eeprom(n.address, n.name); !why.empty()) {
                    refuse(n, why);
                } else {
                    names.eeprom[n.address] = NamedEntry{n.name, 0};
                    ++eeprom;
                }
            }
        }
        const int taken = labels + registers + eeprom;
        std::string report = quotedName(symbols) + " (" + std::string(imported.format) + "): took " +
                             plural(taken, "name", "names") + " (" + plural(labels, "label", "labels") + ", " +
                             plural(registers, "register", "registers") + ", " +
                             plural(eeprom, "EEPROM cell", "EEPROM cells") + ")";
        if (kept > 0) report += ", " + std::to_string(kept) + " already there";
        report += ", refused " + std::to_string(refused);
        if (!imported.constants.empty()) {
            report += "; " + plural(static_cast<int>(imported.constants.size()), "EQU value", "EQU values") +
                      " that name no general-purpose RAM cell left out (constants)";
        }
        if (taken > 0 || existing) {
            report += writeNamesFile(namesPath, names) ? "; written to " + quotedName(namesPath)
                                                       : "; " + quotedName(namesPath) + " unchanged";
        } else {
            report += "; nothing to write";
        }
        out.write(report + "\n");
        return 0;
    }
}

}  // namespace tavik
