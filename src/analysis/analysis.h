// Analysis: control flow from the vectors, PCLATH and bank state along every path, labels and tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/instruction.h"
#include "firmware/firmware.h"
#include "parts/part.h"

namespace tavik {

/// What is known of the registers that decide banks and pages, on entry to a
/// word. A bit counts only where `...Known` has it set; unreached words know
/// nothing. STATUS bits are IRP (7), RP1 (6) and RP0 (5); PCLATH bits 4:3.
struct FlowState {
    bool reached = false;
    std::uint8_t statusKnown = 0;
    std::uint8_t status = 0;
    std::uint8_t pclathKnown = 0;
    std::uint8_t pclath = 0;
    bool wKnown = false;
    std::uint8_t w = 0;

    friend bool operator==(const FlowState&, const FlowState&) = default;
};

/// Keeps what both states agree on (an unreached state agrees with anything).
FlowState joinStates(const FlowState& a, const FlowState& b);

/// The state after a word's own effect on W, STATUS and PCLATH (not its flow).
FlowState stepState(const Instruction& in, FlowState state);

/// STATUS bits.
inline constexpr std::uint8_t kIrp = 0x80;
inline constexpr std::uint8_t kRp1 = 0x40;
inline constexpr std::uint8_t kRp0 = 0x20;
inline constexpr std::uint8_t kBankBits = kIrp | kRp1 | kRp0;
inline constexpr std::uint8_t kPageBits = 0x18;  // PCLATH<4:3>

/// The register file cells a register operand may reach: one per distinct
/// cell, in bank order (at most one per bank).
struct RegisterUse {
    int fullAddress = -1;       // the 9-bit address when the bank is known (or every bank reaches one cell)
    unsigned bankMask = 0;      // banks the known bank bits allow (bit n = bank n)
    int count = 0;              // distinct cells in `cells`
    std::array<RamCell, 4> cells{};
    std::array<std::uint16_t, 4> addresses{};  // the full address of each cell as this bank state reaches it

    /// The one register reached, or null (several cells, or general RAM).
    const RegisterInfo* reg() const { return count == 1 && cells[0].kind == RamKind::Special ? cells[0].reg : nullptr; }
};

/// Why a word carries a label (several may hold).
enum LabelKind : std::uint8_t {
    kLabelReset = 1,
    kLabelInterrupt = 2,
    kLabelCall = 4,
    kLabelGoto = 8,
};

/// How a CALL or GOTO target is known.
enum class TargetKnowledge : std::uint8_t {
    None,      // no branch
    Known,     // PCLATH<4:3> known where it matters (or the part has one page)
    OnlyCode,  // PCLATH unknown, but only one of the possible pages holds a word there
    Unknown,   // PCLATH unknown and several pages possible
};

/// One program word of the file, as the analysis sees it.
struct AnalysedWord {
    bool set = false;
    bool computedJump = false;  // a write to PCL
    bool tableEntry = false;    // one of the RETLW or GOTO words after a computed jump
    std::uint8_t labels = 0;    // LabelKind bits
    std::uint16_t word = 0;     // the 14 bits the file holds
    Instruction in{};
    FlowState state;            // on entry
    TargetKnowledge targetKnowledge = TargetKnowledge::None;
    int target = -1;            // full program address of a CALL or GOTO; -1 when unknown
    std::array<int, 4> candidates{};  // the possible targets when PCLATH is unknown
    int candidateCount = 0;
    std::int16_t use = -1;      // for a word with a register operand: its entry in Analysis::uses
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

/// Follows the program from the reset vector (and the interrupt vector when
/// set) through every path: GOTO, CALL and its return, both ways of a skip,
/// a table of RETLW or GOTO after a write to PCL. Tracks PCLATH<4:3> (through
/// BSF/BCF, CLRF and MOVWF with a known W) and the bank bits of STATUS (from
/// the reset state, through BSF/BCF, CLRF and MOVWF with a known W), keeping at
/// each join only what every path agrees on; the state after a CALL is what
/// the routine's returns agree on. Then resolves every register operand
/// through the part's map and labels every reached target. Words beyond the
/// part's program memory are left out.
Analysis analyse(const Firmware& firmware, const Part& part);

/// The banks (bit n = bank n) that a state's known bank bits allow on `part`.
unsigned bankMask(const Part& part, const FlowState& state);

/// What a 7-bit operand reaches on `part` in the banks of `mask`.
RegisterUse resolveRegister(const Part& part, int address7, unsigned mask);

}  // namespace tavik
