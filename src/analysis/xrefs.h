// Cross-references: for each program word the branches that reach it, for each register and RAM cell the words that read and write it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace tavik {

/// How a word reaches another.
enum class ReferenceKind : std::uint8_t {
    Call,          // CALL with a known target
    Goto,          // GOTO (or a relative branch) with a known target
    TableEntry,    // a GOTO that is an entry of a jump table
    ComputedJump,  // a write to PCL reaching the first word of its table
};

struct CodeReference {
    int from = 0;
    ReferenceKind kind = ReferenceKind::Goto;

    friend bool operator==(const CodeReference&, const CodeReference&) = default;
};

/// The words that touch one register or RAM cell, by the cell's own address
/// (mirrors joined: STATUS is 03h whichever bank reaches it). `maybe` holds
/// the words whose bank is open and which may reach this cell among others.
struct RegisterReferences {
    int address = 0;
    std::vector<int> reads;
    std::vector<int> writes;
    std::vector<int> maybe;
};

/// What a register operand does to its register: reads it, writes it, or both
/// (a bit set or cleared counts as a write; MOVF f,F as both).
struct RegisterAccess {
    bool reads = false;
    bool writes = false;
};
RegisterAccess registerAccess(const Instruction& in);

/// What crossReferences gathers: everything, or only the branches (what
/// reaches each word), for a writer that shows nothing of the registers.
enum class ReferenceScope { Everything, Branches };

/// The cross-references of one analysed program. Only words a path reaches
/// count (unreached words may be data), each branch at most once.
class CrossReferences {
public:
    /// The branches that reach program word `address`, in address order.
    std::span<const CodeReference> to(int address) const;
    /// Every register and RAM cell the program touches, in address order.
    const std::vector<RegisterReferences>& registers() const { return registers_; }
    /// The references of the cell at `address` (its own address), or null.
    const RegisterReferences* registerAt(int address) const;

private:
    friend CrossReferences crossReferences(const Analysis& analysis, ReferenceScope scope);
    std::vector<int> start_;  // refs_ of word a: start_[a] up to start_[a + 1]
    std::vector<CodeReference> refs_;
    std::vector<RegisterReferences> registers_;
};

CrossReferences crossReferences(const Analysis& analysis, ReferenceScope scope = ReferenceScope::Everything);

/// "called from 0012h, 0015h and 3 more": what reaches a word, for a comment
/// on its label ("" when nothing does). Calls say "called", anything else
/// "reached"; at most `shown` addresses are listed.
std::string referenceSummary(std::span<const CodeReference> refs, int shown = 4);
/// referenceSummary, appended to `text`.
void appendReferenceSummary(std::string& text, std::span<const CodeReference> refs, int shown = 4);

}  // namespace tavik
