// Gathering the cross-references of an analysed program in one pass over its words.
#include "analysis/xrefs.h"

#include <algorithm>
#include <map>
#include <string>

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

CrossReferences crossReferences(const Analysis& analysis) {
    CrossReferences x;
    const int n = analysis.size();
    std::vector<std::pair<int, CodeReference>> branches;  // (target, reference)
    std::map<int, RegisterReferences> cells;
    const auto cell = [&cells](int address) -> RegisterReferences& {
        RegisterReferences& r = cells[address];
        r.address = address;
        return r;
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
        if (w.computedJump && w.tableCount > 0) branches.push_back({w.tableFirst, {a, ReferenceKind::ComputedJump}});
        if (!w.in.hasFile()) continue;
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
    // Addresses grow within each target, so a stable sort by target keeps them in order.
    std::stable_sort(branches.begin(), branches.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    x.start_.assign(static_cast<std::size_t>(n) + 1, 0);
    x.refs_.reserve(branches.size());
    std::size_t next = 0;
    for (int a = 0; a <= n; ++a) {
        x.start_[static_cast<std::size_t>(a)] = static_cast<int>(x.refs_.size());
        for (; next < branches.size() && branches[next].first == a; ++next) x.refs_.push_back(branches[next].second);
    }
    x.registers_.reserve(cells.size());
    for (auto& [address, refs] : cells) x.registers_.push_back(std::move(refs));
    return x;
}

std::string referenceSummary(std::span<const CodeReference> refs, int shown) {
    if (refs.empty()) return "";
    const bool calls = std::all_of(refs.begin(), refs.end(), [](const CodeReference& r) { return r.kind == ReferenceKind::Call; });
    std::string text = calls ? "called from " : "reached from ";
    const int count = static_cast<int>(refs.size());
    const int listed = count <= shown + 1 ? count : shown;  // "and 1 more" says no more than the address would
    for (int i = 0; i < listed; ++i) {
        if (i > 0) text += i + 1 == listed && listed == count ? " and " : ", ";
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const unsigned from = static_cast<unsigned>(refs[static_cast<std::size_t>(i)].from);
        for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(from >> shift) & 0xF];
        text += 'h';
    }
    if (listed < count) text += " and " + std::to_string(count - listed) + " more";
    return text;
}

}  // namespace tavik
