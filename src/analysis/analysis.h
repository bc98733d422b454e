// Analysis: control flow from the vectors, PCLATH and bank state along every path, labels and tables.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/instruction.h"
#include "firmware/firmware.h"
#include "parts/core_facts.h"
#include "parts/part.h"

namespace tavik {

/// What is known of the registers that decide banks, pages and indirect
/// addresses, on entry to a word, bit by bit: a bit counts only where
/// `...Known` has it set. STATUS bits are IRP (7), RP1 (6) and RP0 (5);
/// PCLATH bits 4:0 (6:0 on the enhanced core); W and FSR all eight. A word
/// no path reaches is read from an unknown state (straight-line settings
/// still count) but stays `reached = false`. On the enhanced core `fsr` is
/// FSR0L, the `fsr0h`, `fsr1l`, `fsr1h` and `bsr` fields hold the rest, and
/// STATUS holds no bank bits.
struct FlowState {
    bool reached = false;
    std::uint8_t statusKnown = 0;
    std::uint8_t status = 0;
    std::uint8_t pclathKnown = 0;
    std::uint8_t pclath = 0;
    std::uint8_t wKnown = 0;
    std::uint8_t w = 0;
    std::uint8_t fsrKnown = 0;
    std::uint8_t fsr = 0;
    std::uint8_t bsrKnown = 0;
    std::uint8_t bsr = 0;
    std::uint8_t fsr0hKnown = 0;
    std::uint8_t fsr0h = 0;
    std::uint8_t fsr1lKnown = 0;
    std::uint8_t fsr1l = 0;
    std::uint8_t fsr1hKnown = 0;
    std::uint8_t fsr1h = 0;

    /// FSRn (enhanced core) as a 16-bit address when all of it is known, else -1.
    int fsrAddress(int n) const;

    friend bool operator==(const FlowState&, const FlowState&) = default;
};

/// Keeps what both states agree on (an unreached state agrees with anything).
FlowState joinStates(const FlowState& a, const FlowState& b);

/// The state after a word's own effect on W, STATUS, PCLATH and FSR (BSR
/// and the FSRs on the enhanced core), not its flow.
FlowState stepState(const Instruction& in, FlowState state, CoreKind core = CoreKind::Classic);

/// The 16-bit address a MOVIW or MOVWI reaches in `state` (after a pre-
/// increment or -decrement, or at FSRn + k); -1 when not known or for any
/// other word. Bit 15 set: program memory.
int fsrAccessAddress(const FlowState& state, const Instruction& in);
inline constexpr int kProgramReadBit = 0x8000;

inline constexpr std::uint8_t kPageBits = 0x18;  // PCLATH<4:3>
inline constexpr std::uint8_t kPclathBits = 0x1F;  // PCLATH<4:0>
inline constexpr std::uint8_t kEnhancedPageBits = 0x78;    // PCLATH<6:3> on the enhanced core
inline constexpr std::uint8_t kEnhancedPclathBits = 0x7F;  // PCLATH<6:0>

/// The register file cells a register operand may reach: one per distinct
/// cell, in bank order (at most one per bank).
struct RegisterUse {
    int fullAddress = -1;       // the 9-bit address when the bank is known (or every bank reaches one cell)
    unsigned bankMask = 0;      // banks the known bank bits allow (bit n = bank n)
    int count = 0;              // distinct cells in `cells`
    std::array<RamCell, 4> cells{};
    std::array<std::uint16_t, 4> addresses{};  // the full address of each cell as this bank state reaches it
    bool more = false;          // more distinct cells than `cells` holds (the enhanced core's 32 banks): none listed

    /// The one register reached, or null (several cells, or general RAM).
    const RegisterInfo* reg() const { return count == 1 && cells[0].kind == RamKind::Special ? cells[0].reg : nullptr; }
};

/// Why a word carries a label (several may hold).
enum LabelKind : std::uint8_t {
    kLabelReset = 1,
    kLabelInterrupt = 2,
    kLabelCall = 4,
    kLabelGoto = 8,
    kLabelTable = 16,  // the first entry of a table a computed jump reaches on another block
    kLabelData = 32,   // the first entry of a RETLW table an FSR read of program memory reaches
};

/// How a CALL or GOTO target is known.
enum class TargetKnowledge : std::uint8_t {
    None,      // no branch
    Known,     // PCLATH<4:3> known where it matters (or the part has one page)
    OnlyCode,  // PCLATH unknown, but only one of the possible pages holds a word there: a guess, not followed
    Unknown,   // PCLATH unknown and several pages possible
};

/// One program word of the file, as the analysis sees it.
struct AnalysedWord {
    bool set = false;
    bool computedJump = false;  // a write to PCL
    bool tableEntry = false;    // one of the RETLW, GOTO or long-jump words a computed jump reaches
    bool afterErased = false;   // the first code, reached from 0000h through unset (erased) words
    bool data = false;          // named data by the user: never code, decoded as no instruction
    bool erased = false;        // the enhanced core's erased word 3FFFh, shown as erased rather than as code
    bool fsrData = false;       // a RETLW an FSR read of program memory reaches: data, not code
    int tableFirst = -1;        // for a computed jump: its table's first word (-1 when none)
    int tableCount = 0;         // for a computed jump: the table's words
    bool tableCut = false;      // for a computed jump: its table runs on past a 256-word boundary
    std::uint8_t labels = 0;    // LabelKind bits
    std::uint16_t word = 0;     // the 14 bits the file holds
    Instruction in{};
    FlowState state;            // on entry
    TargetKnowledge targetKnowledge = TargetKnowledge::None;
    int target = -1;            // full program address of a CALL, GOTO, BRA or CALLW; -1 when unknown
    std::array<int, 4> candidates{};  // the possible targets when PCLATH is unknown
    int candidateCount = 0;
    std::int16_t use = -1;      // for a word with a register operand: its entry in Analysis::uses
    int programRead = -1;       // for a MOVIW: the program word its first read there reaches, when FSRn was known
};

/// The whole program memory of one firmware file, analysed for one part.
struct Analysis {
    const Part* part = nullptr;
    std::vector<AnalysedWord> words;  // part->programWords entries; unset words have set = false
    std::vector<RegisterUse> uses;    // each operand and bank set met, resolved once

    const AnalysedWord& at(int address) const { return words[static_cast<std::size_t>(address)]; }
    /// What the register operand of the word at `address` reaches (empty for a word without one).
    const RegisterUse& registerUse(int address) const {
        static constexpr RegisterUse kNone{};
        const std::int16_t use = at(address).use;
        return use < 0 ? kNone : uses[static_cast<std::size_t>(use)];
    }
    int size() const { return static_cast<int>(words.size()); }
};

/// Follows the program from the reset vector (through unset, erased words
/// when 0000h holds none) and, when the image can enable interrupts (a RETFIE
/// anywhere, or a reached write that can set INTCON's GIE), from the
/// interrupt vector, through every path: GOTO, CALL and its return, both ways
/// of a skip, a table of RETLW, GOTO or long jumps after a write to PCL.
/// Tracks W, FSR, PCLATH<4:0> and the bank bits of STATUS bit by bit (writes
/// through INDF included), keeping at each join only what every path agrees
/// on. Each routine gets a summary of what it does to every tracked bit
/// (keeps it, sets it, copies another, or leaves it unknown), and a CALL's
/// return point applies that summary to the caller's own state. A target
/// only guessed (PCLATH unknown, only one page holds code there) is not
/// followed. Words no path reaches are read from an unknown state. Then
/// resolves every register operand through the part's map and labels every
/// reached target. Words beyond the part's program memory are left out.
///
/// `damaged`: the file lost words to errors, so an unset word may have held
/// anything, and no flow runs through unset words from 0000h.
Analysis analyse(const Firmware& firmware, const Part& part, bool damaged = false);

/// What a person knows beyond what the analysis can see: extra entry points
/// (code reached through pointers), each followed from an unknown state, and
/// ranges of words that are data (both ends included), which no path enters.
struct AnalysisHints {
    std::vector<int> entries;
    std::vector<std::pair<int, int>> data;
};
Analysis analyse(const Firmware& firmware, const Part& part, bool damaged, const AnalysisHints& hints);

/// The banks (bit n = bank n) that a state's known bank bits allow on `part`.
unsigned bankMask(const Part& part, const FlowState& state);

/// What a 7-bit operand reaches on `part` in the banks of `mask`; an
/// unimplemented cell is left out when an implemented one remains.
RegisterUse resolveRegister(const Part& part, int address7, unsigned mask);

}  // namespace tavik
