// Gathering what a file says of its part: one reading at every address, the
// core decided first, then the cells the code touches under the bank it selects.
#include "identify/file_facts.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "analysis/analysis.h"
#include "analysis/enhanced_instruction.h"
#include "firmware/load_firmware.h"
#include "image/word_fields.h"
#include "parts/gputils_part.h"

namespace tavik {

namespace {

// A part without a register map, its memories as large as `core` allows.
constexpr Part widestPart(std::string_view name, int programWords, int banks, CoreKind core, int configWords) {
    Part part{};
    part.name = name;
    part.programWords = programWords;
    part.eepromBytes = Firmware::kMaxEepromBytes;
    part.banks = banks;
    part.core = core;
    part.configWords = configWords;
    return part;
}

// The file is read as for an enhanced part as large as the core allows: its
// program memory (0000h-7FFFh) then holds the classic core's ID, configuration
// and EEPROM words too (2000h-21FFh), and its own cells those of the enhanced core.
constexpr Part kEveryAddress = widestPart("any PIC16 mid-range part", kEnhancedMaxProgramWords, kEnhancedMaxBanks,
                                          CoreKind::Enhanced, kEnhancedMaxConfigWords);

// The largest classic part: what the bank tracking needs.
constexpr Part kAnyClassicPart = widestPart("any classic mid-range part", Firmware::kMaxProgramWords, 4, CoreKind::Classic, 2);

constexpr int kClassicConfig2Address = kConfigAddress + 1;
constexpr int kStatusFile = 0x03;
constexpr int kBsrFile = 0x08;  // the enhanced core's BSR, in every bank

// The 14-bit value of a cell, read as a program word (the configuration words
// of some compilers carry bits 14-15, which the chip does not keep); -1 when unset.
int cellValue(const FirmwareCell& cell) { return cell.isSet() ? cell.value : -1; }

// A file's cells at their addresses as a reading at every address (for
// kEveryAddress) places them: its program memory (0000h-7FFFh) then holds the
// classic core's ID, configuration and EEPROM words too (2000h-21FFh), and
// its own cells those of the enhanced core. A reading for a classic part
// keeps the classic cells apart and has none of the enhanced core's: they
// are looked up where that reading keeps them, without copying the file.
class Cells {
public:
    Cells(const Firmware& f, bool classicReading) : f_(f), classic_(classicReading) {}

    const Firmware& firmware() const { return f_; }
    bool classicReading() const { return classic_; }

    int value(int address) const {
        const auto a = static_cast<std::size_t>(address);
        if (a < f_.program.size() && f_.program[a].isSet()) return f_.program[a].value;
        if (!classic_) return f_.wideWord(address).isSet() ? f_.wideWord(address).value & kMaxWordValue : -1;
        if (address >= kIdFirstAddress && address < kIdFirstAddress + kIdWords) return cellValue(f_.id[a - kIdFirstAddress]);
        if (address == kConfigAddress) return cellValue(f_.config);
        if (address == kClassicConfig2Address) return cellValue(f_.config2);
        if (address >= kEepromFirstAddress && address < kEepromFirstAddress + Firmware::kMaxEepromBytes) {
            return cellValue(f_.eeprom[a - kEepromFirstAddress]);
        }
        return -1;
    }

    // The enhanced core's own cells: none in a reading for a classic part.
    int configWord(int index) const { return classic_ ? -1 : cellValue(f_.configWord(index)); }
    bool hasId() const { return !classic_ && f_.hasId(); }
    bool eepromSet(int n) const { return !classic_ && f_.eeprom[static_cast<std::size_t>(n)].isSet(); }
    bool enhancedCellsSet() const {
        if (classic_) return false;
        if (f_.hasId() || f_.deviceId.isSet() || f_.eepromCount() > 0) return true;
        for (int i = 0; i < kEnhancedMaxConfigWords; ++i) {
            if (f_.configWord(i).isSet()) return true;
        }
        return false;
    }

private:
    const Firmware& f_;
    bool classic_;
};

// Words that only the enhanced core writes so: an instruction of its own
// where the classic core has none, or has one an assembler never writes so.
// The erased word, 3FFFh, counts for neither. Programs repeat most of their
// words: each distinct one is decoded once.
class EnhancedOnly {
public:
    bool operator()(std::uint16_t word) {
        // The enhanced core's own instructions all lie in 0000h-007Fh and
        // 3000h-3FFFh; between them both cores decode every word alike.
        if (word == kErasedWord || (word >= kLowEnd && word < kHighFirst)) return false;
        std::int8_t& known = known_[word < kLowEnd ? word : word - kHighFirst + kLowEnd];
        if (known < 0) known = decide(word) ? 1 : 0;
        return known != 0;
    }

private:
    static constexpr std::uint16_t kLowEnd = 0x0080;
    static constexpr std::uint16_t kHighFirst = 0x3000;
    static bool decide(std::uint16_t word) {
        const Instruction enhanced = decodeEnhancedInstruction(word);
        if (enhanced.op() == Op::Invalid || !enhanced.isCanonical()) return false;
        const Instruction classic = decodeInstruction(word);
        return classic.op() == Op::Invalid || !classic.isCanonical();
    }
    std::vector<std::int8_t> known_ = std::vector<std::int8_t>(kLowEnd + 0x4000 - kHighFirst, -1);
};

// BCF or BSF (01 0sbb bfff ffff) of STATUS's IRP, RP1 or RP0.
bool classicBankIdiom(std::uint16_t word) {
    return (word & 0x3800) == 0x1000 && (word & 0x7F) == kStatusFile && ((word >> 7) & 7) >= 5;
}

// Most accesses repeat: the last one met in each of a small table's slots
// keeps the list short before it is sorted and made unique.
class AccessFilter {
public:
    void add(FileFacts& facts, const CellAccess& access) {
        const std::uint32_t key = std::uint32_t{access.address7} << 16 | std::uint32_t{access.bankKnown} << 8 | access.bank;
        std::uint32_t& last = last_[(key * 2654435761u) >> (32 - kBits)];
        if (last == key + 1) return;
        last = key + 1;
        facts.accesses.push_back(access);
    }

private:
    static constexpr int kBits = 9;
    std::array<std::uint32_t, std::size_t{1} << kBits> last_{};
};

// The classic core: the analysis follows the flow and the bank bits of STATUS.
// `done`, when not null, is that analysis already made.
void classicAccesses(const Cells& cells, FileFacts& facts, const Analysis* done) {
    std::optional<Analysis> own;
    if (done == nullptr && cells.classicReading()) {
        own = analyse(cells.firmware(), kAnyClassicPart, facts.damaged);  // its program memory is the classic core's
        done = &*own;
    } else if (done == nullptr) {
        Firmware classic;
        const std::vector<FirmwareCell>& program = cells.firmware().program;  // as many words as the reading's part has
        std::copy_n(program.begin(), std::min(program.size(), classic.program.size()), classic.program.begin());
        own = analyse(classic, kAnyClassicPart, facts.damaged);
        done = &*own;
    }
    const Analysis& analysis = *done;
    AccessFilter filter;
    for (int a = 0; a < analysis.size(); ++a) {
        const AnalysedWord& w = analysis.at(a);
        if (!w.set) continue;
        if (w.targetKnowledge == TargetKnowledge::Known && w.target >= 0) facts.lastKnownTarget = std::max(facts.lastKnownTarget, w.target);
        if (!w.in.hasFile() || w.in.file == 0) continue;  // INDF reaches what FSR says
        CellAccess access;
        access.address7 = w.in.file;
        if ((w.state.statusKnown & kRp0) != 0) {
            access.bankKnown |= 1;
            access.bank |= (w.state.status & kRp0) != 0 ? 1 : 0;
        }
        if ((w.state.statusKnown & kRp1) != 0) {
            access.bankKnown |= 2;
            access.bank |= (w.state.status & kRp1) != 0 ? 2 : 0;
        }
        filter.add(facts, access);
    }
}

// The enhanced core: BSR follows MOVLB along straight-line code; a word that
// a branch reaches, or that follows a call, a jump or a return, starts with
// BSR unknown (0 at the reset vector).
void enhancedAccesses(FileFacts& facts) {
    const int end = facts.lastProgramWord + 1;
    std::vector<bool> target(static_cast<std::size_t>(std::max(end, 0)), false);
    for (int a = 0; a < end; ++a) {
        const int value = facts.program[static_cast<std::size_t>(a)];
        // Only CALL and GOTO (10 xxxx xxxx xxxx) and BRA (11 001x xxxx xxxx) have a target.
        int to = -1;
        if (value >= 0 && (value & 0x3000) == 0x2000) to = addressField(static_cast<unsigned>(value));  // within the page; enough to mark joins
        if (value >= 0 && (value & 0x3E00) == 0x3200) to = (a + 1 + signedField(static_cast<unsigned>(value), 9)) & 0x7FFF;
        if (to >= 0 && to < end) target[static_cast<std::size_t>(to)] = true;
    }
    int bsr = 0;  // -1 unknown
    AccessFilter filter;
    for (int a = 0; a < end; ++a) {
        const int value = facts.program[static_cast<std::size_t>(a)];
        if (value < 0) {
            bsr = -1;
            continue;
        }
        if (target[static_cast<std::size_t>(a)] && a != 0) bsr = -1;
        // The row tells all but MOVLB's bank: most words need no more decoding.
        const auto word = static_cast<std::uint16_t>(value);
        const OpcodeRow& row = enhancedRowOf(word);
        const bool hasFile = hasFileOperand(row.kind);
        const int file = registerField(word);
        if (hasFile && file != 0 && file != 1) {  // INDF0 and INDF1 reach what FSR says
            CellAccess access;
            access.address7 = static_cast<std::uint8_t>(file);
            if (bsr >= 0) {
                access.bankKnown = 0x1F;
                access.bank = static_cast<std::uint8_t>(bsr);
            }
            filter.add(facts, access);
        }
        switch (row.op) {
        case Op::Movlb: bsr = instructionOf(row, word).offset; break;
        case Op::Call: case Op::Callw: case Op::Goto: case Op::Bra: case Op::Brw:
        case Op::Return: case Op::Retlw: case Op::Retfie: case Op::Reset:
            bsr = -1;
            break;
        default:
            if (hasFile && file == kBsrFile) bsr = -1;
            break;
        }
    }
}

// The facts of a file from its cells; `classicAnalysis` as classicAccesses takes it.
FileFacts gatherFacts(const Cells& f, bool damaged, const Analysis* classicAnalysis) {
    FileFacts facts;
    facts.damaged = damaged;
    if (!f.firmware().builtFor.empty()) facts.builtFor = partKey(f.firmware().builtFor);

    // The core: where the configuration stands decides; else the code.
    const bool classicConfig = f.value(kConfigAddress) >= 0 || f.value(kClassicConfig2Address) >= 0;
    const bool enhancedCells = f.enhancedCellsSet();
    bool beyondClassic = false;  // program words where the classic core has nothing
    // (no reading holds a word past its own program memory)
    const int programEnd = std::min(kEnhancedMaxProgramWords, static_cast<int>(f.firmware().program.size()));
    for (int a = kEepromFirstAddress + Firmware::kMaxEepromBytes; a < programEnd && !beyondClassic; ++a) {
        beyondClassic = f.value(a) >= 0;
    }
    const auto words = [](int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? " word" : " words"); };
    if (enhancedCells && !classicConfig) {
        facts.core = CoreKind::Enhanced;
        facts.coreSure = true;
        facts.coreReason = "ID, configuration or EEPROM at the enhanced core's addresses (8000h on)";
    } else if (beyondClassic && !classicConfig) {
        facts.core = CoreKind::Enhanced;
        facts.coreSure = true;
        facts.coreReason = "program words beyond 2200h, more than the classic core has";
    } else if (classicConfig && !enhancedCells && !beyondClassic) {
        facts.core = CoreKind::Classic;
        facts.coreSure = true;
        facts.coreReason = "configuration at 2007h";
    } else {
        // Where the words stand does not decide: the code does.
        EnhancedOnly enhancedOnly;
        for (int a = 0; a < Firmware::kMaxProgramWords; ++a) {
            const int value = f.value(a);
            if (value < 0) continue;
            facts.enhancedOnlyWords += enhancedOnly(static_cast<std::uint16_t>(value)) ? 1 : 0;
            facts.classicBankWords += classicBankIdiom(static_cast<std::uint16_t>(value)) ? 1 : 0;
        }
        if (facts.enhancedOnlyWords > facts.classicBankWords) {
            facts.core = CoreKind::Enhanced;
            facts.coreReason = words(facts.enhancedOnlyWords, "enhanced-only instruction") + " (MOVLB, MOVLP, BRA, MOVIW ...)";
        } else {
            facts.core = CoreKind::Classic;
            facts.coreReason = facts.classicBankWords > 0 ? words(facts.classicBankWords, "STATUS bank-bit") + " (the classic bank idiom)"
                                                          : "no sign of the enhanced core";
        }
    }

    const bool enhanced = facts.core == CoreKind::Enhanced;
    const int programWords = enhanced ? kEnhancedMaxProgramWords : Firmware::kMaxProgramWords;
    facts.program.assign(static_cast<std::size_t>(programWords), -1);
    for (int a = 0; a < programWords; ++a) {
        const int value = f.value(a);
        if (value < 0) continue;
        facts.program[static_cast<std::size_t>(a)] = value;
        facts.lastProgramWord = a;
        ++facts.programCount;
    }
    if (enhanced) {
        for (int i = 0; i < kEnhancedMaxConfigWords; ++i) facts.config[static_cast<std::size_t>(i)] = f.configWord(i);
        facts.hasId = f.hasId();
        for (int n = 0; n < Firmware::kMaxEepromBytes; ++n) {
            if (f.eepromSet(n)) facts.lastEepromByte = n;
        }
        enhancedAccesses(facts);
    } else {
        facts.config[0] = f.value(kConfigAddress);
        facts.config[1] = f.value(kClassicConfig2Address);
        for (int i = 0; i < kIdWords; ++i) facts.hasId = facts.hasId || f.value(kIdFirstAddress + i) >= 0;
        for (int n = 0; n < Firmware::kMaxEepromBytes; ++n) {
            if (f.value(kEepromFirstAddress + n) >= 0) facts.lastEepromByte = n;
        }
        classicAccesses(f, facts, classicAnalysis);
    }
    std::sort(facts.accesses.begin(), facts.accesses.end(), [](const CellAccess& a, const CellAccess& b) {
        return std::tie(a.address7, a.bankKnown, a.bank) < std::tie(b.address7, b.bankKnown, b.bank);
    });
    facts.accesses.erase(std::unique(facts.accesses.begin(), facts.accesses.end()), facts.accesses.end());
    return facts;
}

}  // namespace

FileFacts readFileFacts(ByteSource& input) {
    const LoadedFirmware loaded = loadFirmware(input, &kEveryAddress);
    return gatherFacts(Cells(loaded.firmware, false), loaded.hasErrors(), nullptr);
}

FileFacts fileFactsOf(const LoadedFirmware& loaded, const Part& part, const Analysis* analysis) {
    // A reading for an enhanced part keeps every cell where a reading at
    // every address keeps it. For a classic part, the analysis made for the
    // part is the one the accesses are taken from: the words all lie in its
    // memory, and the chip runs them as that analysis follows them.
    if (part.enhanced()) return gatherFacts(Cells(loaded.firmware, false), false, nullptr);
    return gatherFacts(Cells(loaded.firmware, true), false, analysis);
}

}  // namespace tavik
