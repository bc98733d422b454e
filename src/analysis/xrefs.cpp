// Gathering the cross-references of an analysed program in one pass over its words.
#include "analysis/xrefs.h"

#include <algorithm>
#include <string>

#include "common/hex_text.h"

namespace tavik {

RegisterAccess registerAccess(const Instruction& in) {
    switch (in.kind()) {
    case OperandKind::File:  // MOVWF, CLRF
        return {false, true};
    case OperandKind::FileDest:
        return {true, in.toFile};
    case OperandKind::FileBit:
        return in.op() == Op::Bcf || in.op() == Op::Bsf ? RegisterAccess{false, true} : RegisterAccess{true, false};
    default:
        return {};
    }
}

std::span<const CodeReference> CrossReferences::to(int address) const {
    if (address < 0 || static_cast<std::size_t>(address) + 1 >= start_.size()) return {};
    const auto first = static_cast<std::size_t>(start_[static_cast<std::size_t>(address)]);
    const auto last = static_cast<std::size_t>(start_[static_cast<std::size_t>(address) + 1]);
    return std::span<const CodeReference>(refs_).subspan(first, last - first);
}

const RegisterReferences* CrossReferences::registerAt(int address) const {
    const auto it = std::lower_bound(registers_.begin(), registers_.end(), address,
                                     [](const RegisterReferences& r, int a) { return r.address < a; });
    return it != registers_.end() && it->address == address ? &*it : nullptr;
}

CrossReferences crossReferences(const Analysis& analysis, ReferenceScope scope) {
    CrossReferences x;
    const int n = analysis.size();
    std::vector<std::pair<int, CodeReference>> branches;  // (target, reference), in the order of the words
    std::vector<int> slot;  // by a cell's own address: its place in x.registers_ plus one (0: not touched yet)
    const auto cell = [&](int address) -> RegisterReferences& {
        const auto at = static_cast<std::size_t>(address);
        if (at >= slot.size()) slot.resize(std::max(at + 1, static_cast<std::size_t>(analysis.part->banks) * kBankSize));
        if (slot[at] == 0) {
            x.registers_.push_back({});
            x.registers_.back().address = address;
            slot[at] = static_cast<int>(x.registers_.size());
        }
        return x.registers_[static_cast<std::size_t>(slot[at] - 1)];
    };
    for (int a = 0; a < n; ++a) {
        const AnalysedWord& w = analysis.at(a);
        if (!w.set || !w.state.reached) continue;
        if (w.target >= 0 && w.target < n && w.targetKnowledge == TargetKnowledge::Known) {
            const ReferenceKind kind = w.in.op() == Op::Call ? ReferenceKind::Call
                                       : w.tableEntry        ? ReferenceKind::TableEntry
                                                             : ReferenceKind::Goto;
            branches.push_back({w.target, {a, kind}});
        }
        if (w.computedJump && w.tableCount > 0 && w.tableFirst >= 0 && w.tableFirst < n) {
            branches.push_back({w.tableFirst, {a, ReferenceKind::ComputedJump}});
        }
        if (!w.in.hasFile() || scope == ReferenceScope::Branches) continue;
        const RegisterUse& use = analysis.registerUse(a);
        const RegisterAccess access = registerAccess(w.in);
        if (use.fullAddress >= 0 && use.count == 1) {
            RegisterReferences& r = cell(use.cells[0].home);
            if (access.reads) r.reads.push_back(a);
            if (access.writes) r.writes.push_back(a);
        } else {
            for (int i = 0; i < use.count; ++i) cell(use.cells[static_cast<std::size_t>(i)].home).maybe.push_back(a);
        }
    }
    // The references of each target in a row, in the order of the words
    // that make them. Counted per target two places on and summed, start_[t + 1]
    // is where target t's run begins; each reference put there moves it on, so
    // that it ends where the run of t + 1 begins: start_[t] is t's own start.
    x.start_.assign(static_cast<std::size_t>(n) + 2, 0);
    for (const auto& [target, ref] : branches) ++x.start_[static_cast<std::size_t>(target) + 2];
    for (std::size_t i = 1; i < x.start_.size(); ++i) x.start_[i] += x.start_[i - 1];
    x.refs_.resize(branches.size());
    for (const auto& [target, ref] : branches) x.refs_[static_cast<std::size_t>(x.start_[static_cast<std::size_t>(target) + 1]++)] = ref;
    x.start_.pop_back();
    std::sort(x.registers_.begin(), x.registers_.end(),
              [](const RegisterReferences& l, const RegisterReferences& r) { return l.address < r.address; });
    return x;
}

void appendReferenceSummary(std::string& text, std::span<const CodeReference> refs, int shown) {
    if (refs.empty()) return;
    const bool calls = std::all_of(refs.begin(), refs.end(), [](const CodeReference& r) { return r.kind == ReferenceKind::Call; });
    text += calls ? "called from " : "reached from ";
    const int count = static_cast<int>(refs.size());
    const int listed = count <= shown + 1 ? count : shown;  // "and 1 more" says no more than the address would
    for (int i = 0; i < listed; ++i) {
        if (i > 0) text += i + 1 == listed && listed == count ? " and " : ", ";
        char digits[5];
        putHexDigits(digits, static_cast<unsigned>(refs[static_cast<std::size_t>(i)].from), 4);
        digits[4] = 'h';
        text.append(digits, sizeof digits);
    }
    if (listed < count) text += " and " + std::to_string(count - listed) + " more";
}

std::string referenceSummary(std::span<const CodeReference> refs, int shown) {
    std::string text;
    appendReferenceSummary(text, refs, shown);
    return text;
}

}  // namespace tavik
