// Weighing the evidence part by part, and grouping the parts it cannot tell apart.
#include "identify/identify.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/hex_text.h"

namespace tavik {

namespace {

// How much each kind of evidence weighs. A strong item alone shows a part is
// wrong; the cells a program touches weigh by how few parts have that kind of
// cell there, so that a register only some parts have counts for them.
constexpr double kOtherCore = -20;
constexpr double kCoreSure = 1.0;
constexpr double kCoreFromCode = 0.5;
constexpr double kProgramOutside = -10;
constexpr double kTargetOutside = -6;
constexpr double kEepromOutside = -8;
constexpr double kConfigWordMissing = -8;
constexpr double kFieldUndecoded = -4;
constexpr double kUnusedBitsClear = -2;
constexpr double kConfigDecodes = 1.0;
constexpr double kConfigWordsUnset = -1.0;
constexpr double kUnimplementedCell = -3;
constexpr double kCellRarityFactor = 0.5;
constexpr double kRegisterRarityCap = 2.0;
// A variable may sit anywhere there is general RAM, a register only where the
// part has it: general RAM where few parts have it counts only a little.
constexpr double kGeneralRarityCap = 0.15;
constexpr double kMirroredGeneral = -0.5;   // general RAM reached through another bank's mirror: rarely meant
// A program touching a register of a part with few registers is likelier
// than one touching the same register of a part with many (the smaller set
// explains the same touches better): each register touched weighs
// kRegisterSetFactor x ln(kTypicalRegisters / the part's registers) more.
constexpr double kRegisterSetFactor = 0.1;
constexpr double kTypicalRegisters = 64;
// A configuration field is most often left erased (all ones); each of its
// other settings shares the rest. The fit weighs the fields' likelihood.
constexpr double kErasedSetting = 0.6;
// One-time programmable and ROM parts are rarer in the firmware one reads
// than flash parts: where the evidence weighs the same, flash comes first.
constexpr double kNotFlash = -1;
// Beyond its own weight, any strong item puts its part below every part
// without one, so that scores stay shares among the parts that can be.
constexpr double kStrongExtra = -8;
constexpr double kNamedByFile = 8;
constexpr double kOtherNamedByFile = -4;
constexpr double kCalibration = 2;
constexpr std::size_t kNamesShown = 4;
constexpr int kRetlwFirst = 0x3400;
constexpr int kRetlwLast = 0x34FF;

std::string hex(int value, int digits) { return hexSuffixed(static_cast<unsigned>(value), digits); }

// "2K words", "1536 words".
std::string wordsText(int words) {
    return words % 1024 == 0 ? std::to_string(words / 1024) + "K words" : std::to_string(words) + " words";
}

// 16LF1938 and 16F1938 are one chip as far as a file tells.
std::string chipKey(std::string_view key) {
    std::string chip(key);
    const std::size_t letters = chip.find_first_not_of("0123456789");
    if (letters != std::string::npos && (chip.compare(letters, 2, "lf") == 0 || chip.compare(letters, 2, "hv") == 0)) {
        chip.replace(letters, 2, "f");
    }
    return chip;
}

std::string namesText(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += (i > 0 ? ", " : "") + names[i];
    if (names.size() > kNamesShown) text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    return text;
}

// A flash part ("16f628a"), not a one-time or ROM one ("16c62", "16cr83").
bool isFlash(std::string_view key) {
    const std::size_t letters = key.find_first_not_of("0123456789");
    return letters != std::string_view::npos && key.substr(letters, 1) == "f";
}

struct Weighed {
    std::vector<Evidence> evidence;
    std::string signature;  // parts with the same signature are told apart by nothing
    double weight = 0;
    bool contradicted = false;
};

class Weigher {
public:
    Weigher(const FileFacts& facts, const PartCatalogue& catalogue) : facts_(facts), catalogue_(catalogue) {
        const std::string named = chipKey(facts.builtFor);
        for (const PartSummary& part : catalogue.parts) {
            if (!named.empty() && chipKey(part.key) == named) namedKnown_ = true;
        }
    }

    Weighed weigh(const PartSummary& part) const {
        Weighed w;
        const auto add = [&w](double weight, bool strong, std::string text, char code) {
            w.evidence.push_back({weight, strong, std::move(text)});
            w.weight += weight + (strong ? kStrongExtra : 0);
            w.contradicted = w.contradicted || strong;
            w.signature += code;
        };
        const char* coreName = facts_.core == CoreKind::Enhanced ? "enhanced" : "classic";
        if (part.core != facts_.core) {
            add(kOtherCore, true, std::string("the file is for the ") + coreName + " core: " + facts_.coreReason, 'C');
            return w;  // nothing else of the file reads the same on the other core
        }
        add(facts_.coreSure ? kCoreSure : kCoreFromCode, false, std::string(coreName) + " core: " + facts_.coreReason, 'c');
        if (!isFlash(part.key)) add(kNotFlash, false, "a one-time programmable or ROM part", 'o');
        memories(part, add);
        configuration(part, add);
        cells(part, add, w.signature);
        if (!facts_.builtFor.empty() && namedKnown_) {
            const bool same = chipKey(facts_.builtFor) == chipKey(part.key);
            add(same ? kNamedByFile : kOtherNamedByFile, !same, "the file names PIC" + upper(facts_.builtFor), same ? 'N' : 'n');
        }
        if (part.calibrationWord >= 0 && part.calibrationWord <= facts_.lastProgramWord) {
            const int value = facts_.program[static_cast<std::size_t>(part.calibrationWord)];
            if (value >= kRetlwFirst && value <= kRetlwLast) {
                add(kCalibration, false, "an OSCCAL RETLW in its calibration word " + hex(part.calibrationWord, 4), 'O');
            }
        }
        std::stable_sort(w.evidence.begin(), w.evidence.end(),
                         [](const Evidence& a, const Evidence& b) { return std::fabs(a.weight) > std::fabs(b.weight); });
        return w;
    }

private:
    static std::string upper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    template <typename Add>
    void memories(const PartSummary& part, const Add& add) const {
        if (facts_.lastProgramWord >= part.programWords) {
            add(kProgramOutside, true, "program reaches " + hex(facts_.lastProgramWord, 4) + ", beyond its " + wordsText(part.programWords), 'P');
        } else if (facts_.lastKnownTarget >= part.programWords) {
            add(kTargetOutside, true, "a call or jump to " + hex(facts_.lastKnownTarget, 4) + ", beyond its " + wordsText(part.programWords), 'T');
        }
        if (facts_.lastEepromByte >= part.eepromBytes) {
            add(kEepromOutside, true,
                part.eepromBytes == 0 ? std::string("EEPROM data, and it has no EEPROM")
                                      : "EEPROM byte " + hex(facts_.lastEepromByte, 2) + ", beyond its " + std::to_string(part.eepromBytes) + " bytes",
                'E');
        }
    }

    template <typename Add>
    void configuration(const PartSummary& part, const Add& add) const {
        const int base = part.core == CoreKind::Enhanced ? kEnhancedConfigAddress : kConfigAddress;
        int setOfOwn = 0;
        for (int index = 0; index < kEnhancedMaxConfigWords; ++index) {
            const int value = facts_.config[static_cast<std::size_t>(index)];
            if (value < 0) continue;
            const std::string where = "configuration word " + hex(base + index, 4);
            if (index >= part.configWords) {
                add(kConfigWordMissing, true, "a " + where + ", which it does not have", 'W');
                continue;
            }
            ++setOfOwn;
            std::vector<std::string> undecoded;
            int fields = 0;
            for (const PartSummary::Field& field : part.fields) {
                if (field.word != index) continue;
                ++fields;
                const auto bits = static_cast<std::uint16_t>(value & field.mask);
                if (std::find(field.settings.begin(), field.settings.end(), bits) == field.settings.end()) undecoded.push_back(field.name);
            }
            const int clear = ~value & kMaxWordValue & ~part.fieldBits[static_cast<std::size_t>(index)];
            if (!undecoded.empty()) {
                add(kFieldUndecoded * static_cast<double>(undecoded.size()), true,
                    where + " " + hex(value, 4) + ": " + namesText(undecoded) + " do" + (undecoded.size() == 1 ? "es" : "") + " not decode",
                    static_cast<char>('a' + std::min<std::size_t>(undecoded.size(), 20)));
            } else if (fields > 0 && clear != 0) {
                add(kUnusedBitsClear, true, where + " " + hex(value, 4) + " clears bits no field has (" + hex(clear, 4) + ")", 'B');
            } else if (fields > 0) {
                add(kConfigDecodes, false, where + " " + hex(value, 4) + " decodes", 'D');
                configurationFit(part, index, value, where, add);
            }
        }
        if (setOfOwn > 0 && setOfOwn < part.configWords) {
            add(kConfigWordsUnset, false,
                "sets " + std::to_string(setOfOwn) + " of its " + std::to_string(part.configWords) + " configuration words", 'U');
        }
    }

    // How well the part's fields explain a word that decodes: a field left
    // erased is the likeliest setting, any other one of its settings less
    // likely the more it has. A part with fewer fields explains the same word
    // better, so one whose extra fields the file leaves erased fits less well.
    template <typename Add>
    void configurationFit(const PartSummary& part, int index, int value, const std::string& where, const Add& add) const {
        double fit = 0;
        int erased = 0;
        int fields = 0;
        for (const PartSummary::Field& field : part.fields) {
            if (field.word != index || field.settings.empty()) continue;
            ++fields;
            const bool erasable = std::find(field.settings.begin(), field.settings.end(), field.mask) != field.settings.end();
            const auto bits = static_cast<std::uint16_t>(value & field.mask);
            if (erasable && bits == field.mask) {
                ++erased;
                fit += std::log(kErasedSetting);
            } else {
                const double others = static_cast<double>(field.settings.size()) - (erasable ? 1 : 0);
                fit += std::log((erasable ? 1 - kErasedSetting : 1.0) / std::max(others, 1.0));
            }
        }
        add(fit, false,
            where + ": " + std::to_string(fields) + (fields == 1 ? " field, " : " fields, ") + std::to_string(erased) +
                " of them left erased",
            'F');
    }

    // The cell an access reaches on the part: its full address and kind, or
    // -1 when several banks are possible and their cells differ.
    std::pair<int, CellKind> reach(const PartSummary& part, const CellAccess& access) const {
        const unsigned known = access.bankKnown;  // bank bits selecting a bank the part lacks reach nothing
        int full = -1;
        int possible = 0;
        bool implemented = false;
        CellKind kind = CellKind::Unimplemented;
        for (int bank = 0; bank < part.banks; ++bank) {
            if ((static_cast<unsigned>(bank) & known) != (access.bank & known)) continue;
            const int address = bank * kBankSize + access.address7;
            const CellKind here = part.cell(address);
            if (possible++ == 0) {
                full = address;
                kind = here;
            } else if (here != kind) {
                kind = CellKind::Unimplemented;
            }
            implemented = implemented || here != CellKind::Unimplemented;
        }
        if (possible == 0) return {(access.bank & known) * kBankSize + access.address7, CellKind::Unimplemented};  // a bank it lacks
        if (!implemented) return {full, CellKind::Unimplemented};
        if (possible > 1) return {-1, CellKind::Unimplemented};
        return {full, kind};
    }

    // The cells the code touches; `signature` gets a code per access, so that
    // parts whose cells differ where the code goes fall in different classes.
    template <typename Add>
    void cells(const PartSummary& part, const Add& add, std::string& signature) const {
        std::vector<std::string> missing;
        std::vector<std::pair<double, std::string>> registers;
        std::vector<std::pair<double, std::string>> general;
        double registerWeight = 0;
        double generalWeight = 0;
        std::vector<bool> seen(static_cast<std::size_t>(std::max(part.banks, 4) * kBankSize * 2), false);
        std::string codes;
        const double parts = catalogue_.countOf(part.core);
        const double setWeight = kRegisterSetFactor * std::log(kTypicalRegisters / std::max(part.registerCount, 1));
        int mirroredCount = 0;
        for (const CellAccess& access : facts_.accesses) {
            const auto [full, kind] = reach(part, access);
            if (full < 0) {
                codes += '-';
                continue;
            }
            const auto index = static_cast<std::size_t>(full);
            const bool again = index < seen.size() && seen[index];
            if (index < seen.size()) seen[index] = true;
            if (again) {
                codes += '=';
                continue;
            }
            if (kind == CellKind::Unimplemented) {
                codes += 'u';
                missing.push_back(hex(full, 3));
                continue;
            }
            const int alike = std::max(1, catalogue_.countWith(part.core, full, kind));
            const double rarity = kCellRarityFactor * std::log(parts / alike);
            if (kind == CellKind::General && part.mirrored[index]) {
                codes += 'm';
                mirroredCount += 1;
                continue;
            }
            const double weight = std::min(kind == CellKind::Special ? kRegisterRarityCap : kGeneralRarityCap, rarity);
            if (kind == CellKind::Special) {
                codes += 's';
                registerWeight += weight;
                registers.emplace_back(weight, std::string(part.registerName(full)) + " (" + hex(full, 3) + ")");
            } else {
                codes += 'g';
                generalWeight += weight;
                general.emplace_back(weight, hex(full, 3));
            }
        }
        const auto heaviest = [](std::vector<std::pair<double, std::string>>& items) {
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            std::vector<std::string> names;
            for (const auto& item : items) names.push_back(item.second);
            return namesText(names);
        };
        if (!missing.empty()) {
            add(kUnimplementedCell * static_cast<double>(missing.size()), true,
                "touches " + std::to_string(missing.size()) + (missing.size() == 1 ? " cell" : " cells") +
                    " it does not have: " + namesText(missing),
                'X');
        }
        if (!registers.empty()) {
            const std::size_t touched = registers.size();
            add(registerWeight, false, "uses its " + heaviest(registers), 'R');
            add(setWeight * static_cast<double>(touched), false,
                "uses " + std::to_string(touched) + " of its " + std::to_string(part.registerCount) + " registers", 'S');
        }
        if (!general.empty()) add(generalWeight, false, "general RAM at " + heaviest(general), 'G');
        if (mirroredCount > 0) {
            add(kMirroredGeneral * mirroredCount, false,
                "reaches general RAM through another bank " + std::to_string(mirroredCount) + (mirroredCount == 1 ? " time" : " times"), 'M');
        }
        signature += '|' + codes;  // the kinds of cell, not the registers' names, tell parts apart
    }

    const FileFacts& facts_;
    const PartCatalogue& catalogue_;
    bool namedKnown_ = false;
};

// Within a class, the part a listing takes first: a built-in part (the
// common ones), then flash parts, the smaller memories first, twins for
// another supply range after their part, then by name.
bool classOrder(const PartSummary* a, const PartSummary* b) {
    if (a->builtIn != b->builtIn) return a->builtIn;
    if (isFlash(a->key) != isFlash(b->key)) return isFlash(a->key);
    if (a->programWords != b->programWords) return a->programWords < b->programWords;
    if (isSupplyTwin(a->key) != isSupplyTwin(b->key)) return !isSupplyTwin(a->key);
    return a->key < b->key;
}

}  // namespace

std::string PartClass::partList() const {
    std::string text;
    for (const PartSummary* part : parts) text += (text.empty() ? "" : "/") + part->key;
    return text;
}

int PartClass::distinctParts() const {
    int n = 0;
    for (const PartSummary* part : parts) n += isSupplyTwin(part->key) ? 0 : 1;
    return std::max(n, 1);
}

Identification identify(const FileFacts& facts, const PartCatalogue& catalogue) {
    Weigher weigher(facts, catalogue);
    std::vector<Weighed> weighed;
    weighed.reserve(catalogue.parts.size());
    std::map<std::string, std::size_t> chips;  // a chip's key -> its part made for the usual supply range
    for (std::size_t i = 0; i < catalogue.parts.size(); ++i) {
        weighed.push_back(weigher.weigh(catalogue.parts[i]));
        if (!isSupplyTwin(catalogue.parts[i].key)) chips.emplace(catalogue.parts[i].key, i);
    }
    // Parts whose evidence reads the same and weighs the same form one class;
    // a twin for another supply range joins its part's class when its
    // evidence reads the same (its fields and registers may weigh a little
    // differently, but the file cannot tell the two chips apart).
    const auto classKey = [&weighed](std::size_t i) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "|%.2f", weighed[i].weight);
        return weighed[i].signature + weight;
    };
    std::map<std::string, std::size_t> bySignature;
    Identification result;
    for (std::size_t i = 0; i < catalogue.parts.size(); ++i) {
        const PartSummary& part = catalogue.parts[i];
        std::size_t keyPart = i;
        if (isSupplyTwin(part.key)) {
            const auto twin = chips.find(chipKey(part.key));
            if (twin != chips.end() && weighed[twin->second].signature == weighed[i].signature) keyPart = twin->second;
        }
        Weighed& w = weighed[keyPart];
        const auto [entry, fresh] = bySignature.emplace(classKey(keyPart), result.classes.size());
        if (fresh) {
            PartClass c;
            c.core = part.core;
            c.weight = w.weight;
            c.contradicted = w.contradicted;
            c.evidence = w.evidence;
            result.classes.push_back(std::move(c));
        }
        result.classes[entry->second].parts.push_back(&part);
    }
    std::stable_sort(result.classes.begin(), result.classes.end(),
                     [](const PartClass& a, const PartClass& b) {
                         // Strong evidence against a class ranks it after every class without.
                         if (a.contradicted != b.contradicted) return b.contradicted;
                         return a.weight > b.weight;
                     });
    {
        // Classes whose weights lie within kClassTie of the heaviest of a run are
        // not told apart by the evidence: they make one class.
        std::vector<PartClass> merged;
        for (PartClass& c : result.classes) {
            if (!merged.empty() && !c.contradicted && !merged.back().contradicted && merged.back().weight - c.weight < kClassTie) {
                merged.back().parts.insert(merged.back().parts.end(), c.parts.begin(), c.parts.end());
                continue;
            }
            merged.push_back(std::move(c));
        }
        result.classes = std::move(merged);
        for (PartClass& c : result.classes) {
            std::stable_sort(c.parts.begin(), c.parts.end(), classOrder);
            c.evidence = weigher.weigh(*c.parts.front()).evidence;  // named as the first part names them
        }
    }
    if (result.classes.empty()) {
        result.undecidedWhy = "no part is known";
        return result;
    }
    double total = 0;
    const double best = result.classes.front().weight;
    for (const PartClass& c : result.classes) total += std::exp(c.weight - best);
    for (PartClass& c : result.classes) c.score = std::exp(c.weight - best) / total;
    const PartClass& first = result.classes.front();
    if (first.contradicted) {
        result.undecidedWhy = "every part has strong evidence against it";
    } else if (result.classes.size() > 1 && first.weight - result.classes[1].weight < kDecidingLead) {
        result.undecidedWhy = "the first two classes are close";
    } else if (first.distinctParts() > kDecidedParts) {
        result.undecidedWhy = "the best class holds " + std::to_string(first.distinctParts()) + " parts";
    } else {
        result.decided = true;
    }
    return result;
}

std::vector<Evidence> strongEvidenceAgainst(const FileFacts& facts, const PartCatalogue& catalogue, const PartSummary& part) {
    Weighed w = Weigher(facts, catalogue).weigh(part);
    std::vector<Evidence> strong;
    for (Evidence& e : w.evidence) {
        if (e.strong) strong.push_back(std::move(e));
    }
    return strong;
}

std::vector<const PartClass*> betterClasses(const Identification& identification, std::string_view key, std::size_t limit) {
    std::vector<const PartClass*> better;
    for (const PartClass& c : identification.classes) {
        if (std::any_of(c.parts.begin(), c.parts.end(), [&](const PartSummary* p) { return p->key == key; })) break;
        if (!c.contradicted && better.size() < limit) better.push_back(&c);
    }
    return better;
}

}  // namespace tavik
