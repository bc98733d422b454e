// The analysis: one worklist that carries the state forward along the flow and the routines' return states backward.
#include "analysis/analysis.h"

#include <bit>

namespace tavik {

namespace {

constexpr int kStatus = 0x03;
constexpr int kPcl = 0x02;
constexpr int kPclath = 0x0A;
constexpr int kResetVector = 0x0000;
constexpr int kInterruptVector = 0x0004;

FlowState topState() {
    FlowState state;
    state.reached = true;
    return state;
}

bool writesFile(const Instruction& in) {
    switch (in.kind()) {
    case OperandKind::File:
        return true;
    case OperandKind::FileDest:
        return in.toFile;
    case OperandKind::FileBit:
        return in.op() == Op::Bcf || in.op() == Op::Bsf;
    default:
        return false;
    }
}

bool writesW(const Instruction& in) {
    return (in.kind() == OperandKind::FileDest && !in.toFile) || in.kind() == OperandKind::Literal ||
           in.op() == Op::Clrw;
}

bool isSkip(Op op) { return op == Op::Btfsc || op == Op::Btfss || op == Op::Decfsz || op == Op::Incfsz; }

bool isReturn(Op op) { return op == Op::Return || op == Op::Retlw || op == Op::Retfie; }

// A known bit set or cleared, or the bits in `mask` known from `value`.
void setBits(std::uint8_t& known, std::uint8_t& value, std::uint8_t mask, std::uint8_t bits, bool isKnown) {
    if (isKnown) {
        known = static_cast<std::uint8_t>(known | mask);
        value = static_cast<std::uint8_t>((value & ~mask) | (bits & mask));
    } else {
        known = static_cast<std::uint8_t>(known & ~mask);
        value = static_cast<std::uint8_t>(value & ~mask);
    }
}

// How the program goes on from one word.
struct Flow {
    std::array<int, 2> next{};  // fall-through and skip successors
    int nextCount = 0;
    int jump = -1;              // a GOTO's target in the file
    bool call = false;
    int callee = -1;            // a CALL's target in the file
    bool escapes = false;       // leaves what the analysis can follow (unknown target, no table, off the file)
    bool returns = false;
    int tableFirst = 0;
    int tableCount = 0;
};

class Analyser {
public:
    Analyser(const Firmware& firmware, const Part& part) : part_(part) {
        analysis_.part = &part;
        n_ = part.programWords;
        analysis_.words.resize(static_cast<std::size_t>(n_));
        for (int a = 0; a < n_; ++a) {
            const FirmwareCell& cell = firmware.program[static_cast<std::size_t>(a)];
            AnalysedWord& w = word(a);
            w.set = cell.isSet();
            w.in.row = &kOpcodeRows[0];  // what an unset word decodes as, should anyone ask
            if (!w.set) continue;
            w.word = static_cast<std::uint16_t>(cell.value & kMaxWordValue);
            w.in = decodeInstruction(w.word);
        }
        returns_.resize(static_cast<std::size_t>(n_));
        predHead_.assign(static_cast<std::size_t>(n_), -1);
        callerHead_.assign(static_cast<std::size_t>(n_), -1);
        queued_.assign(static_cast<std::size_t>(n_), 0);
        const int pageMask = (n_ - 1) >> 8;
        neededPageBits_ = static_cast<std::uint8_t>(pageMask & kPageBits);
    }

    Analysis run() {
        if (valid(kResetVector)) {
            FlowState reset = topState();
            reset.statusKnown = kBankBits;   // IRP, RP1, RP0 clear after reset
            reset.pclathKnown = kPageBits;   // PCLATH clear after reset
            propagate(kResetVector, reset);
        }
        if (valid(kInterruptVector)) propagate(kInterruptVector, topState());
        // The state forward first; the return states when it has settled,
        // latest word first, so that most words are seen once each way.
        while (!forward_.empty() || !backward_.empty()) {
            const bool backward = forward_.empty();
            std::vector<int>& work = backward ? backward_ : forward_;
            const int a = work.back();
            work.pop_back();
            queued_[static_cast<std::size_t>(a)] &= static_cast<std::uint8_t>(~(backward ? 2 : 1));
            if (backward) {
                backwardStep(a);
            } else {
                forwardStep(a);
            }
        }
        finish();
        return std::move(analysis_);
    }

private:
    AnalysedWord& word(int a) { return analysis_.words[static_cast<std::size_t>(a)]; }
    FlowState& ret(int a) { return returns_[static_cast<std::size_t>(a)]; }
    bool valid(int a) const { return a >= 0 && a < n_ && analysis_.words[static_cast<std::size_t>(a)].set; }

    void push(int a, bool backward) {
        const std::uint8_t flag = backward ? 2 : 1;
        std::uint8_t& q = queued_[static_cast<std::size_t>(a)];
        if ((q & flag) != 0) return;
        q = static_cast<std::uint8_t>(q | flag);
        (backward ? backward_ : forward_).push_back(a);
    }

    void propagate(int b, const FlowState& state) {
        if (!valid(b)) return;
        AnalysedWord& w = word(b);
        const FlowState joined = joinStates(w.state, state);
        if (joined == w.state) return;
        w.state = joined;
        push(b, false);
    }

    static bool linked(const std::vector<int>& head, const std::vector<int>& next, const std::vector<int>& from,
                       int to, int a) {
        for (int e = head[static_cast<std::size_t>(to)]; e >= 0; e = next[static_cast<std::size_t>(e)]) {
            if (from[static_cast<std::size_t>(e)] == a) return true;
        }
        return false;
    }

    void addEdge(int a, int b) {
        if (!valid(b) || linked(predHead_, edgeNext_, edgeFrom_, b, a)) return;
        edgeFrom_.push_back(a);
        edgeNext_.push_back(predHead_[static_cast<std::size_t>(b)]);
        predHead_[static_cast<std::size_t>(b)] = static_cast<int>(edgeFrom_.size()) - 1;
    }

    void addCaller(int a, int callee) {
        if (linked(callerHead_, callerNext_, callerFrom_, callee, a)) return;
        callerFrom_.push_back(a);
        callerNext_.push_back(callerHead_[static_cast<std::size_t>(callee)]);
        callerHead_[static_cast<std::size_t>(callee)] = static_cast<int>(callerFrom_.size()) - 1;
    }

    // The CALL or GOTO target of word a in its current state.
    void resolveTarget(int a) {
        AnalysedWord& w = word(a);
        const int offset = w.in.address;
        const std::uint8_t known = w.state.reached ? w.state.pclathKnown : 0;
        w.candidateCount = 0;
        if ((known & neededPageBits_) == neededPageBits_) {
            w.targetKnowledge = TargetKnowledge::Known;
            w.target = (((w.state.pclath & neededPageBits_) << 8) | offset) & (n_ - 1);
            return;
        }
        int withCode = 0;
        int found = -1;
        for (int page = 0; page < 4; ++page) {
            const int bits = (page << 3) & neededPageBits_;
            if (bits != (page << 3)) continue;  // a page bit the part has no memory for
            if (((bits ^ w.state.pclath) & known & neededPageBits_) != 0) continue;
            const int candidate = ((bits << 8) | offset) & (n_ - 1);
            w.candidates[static_cast<std::size_t>(w.candidateCount++)] = candidate;
            if (valid(candidate)) {
                ++withCode;
                found = candidate;
            }
        }
        if (withCode == 1) {
            w.targetKnowledge = TargetKnowledge::OnlyCode;
            w.target = found;
        } else {
            w.targetKnowledge = TargetKnowledge::Unknown;
            w.target = -1;
        }
    }

    Flow flowOf(int a) {
        AnalysedWord& w = word(a);
        Flow flow;
        const Op op = w.in.op();
        if (w.in.op() == Op::Goto || w.in.op() == Op::Call) resolveTarget(a);
        if (isReturn(op)) {
            flow.returns = true;
        } else if (op == Op::Goto) {
            if (valid(w.target)) {
                flow.jump = w.target;
            } else {
                flow.escapes = true;
            }
        } else if (writesFile(w.in) && w.in.file == kPcl) {
            w.computedJump = true;
            const Op entryOp = valid(a + 1) ? word(a + 1).in.op() : Op::Invalid;
            if (entryOp == Op::Retlw || entryOp == Op::Goto) {
                flow.tableFirst = a + 1;
                for (int b = a + 1; valid(b) && word(b).in.op() == entryOp; ++b) {
                    word(b).tableEntry = true;
                    ++flow.tableCount;
                }
            } else {
                flow.escapes = true;
            }
        } else {
            flow.next[static_cast<std::size_t>(flow.nextCount++)] = a + 1;
            if (isSkip(op)) flow.next[static_cast<std::size_t>(flow.nextCount++)] = a + 2;
            if (op == Op::Call) {
                flow.call = true;
                flow.callee = valid(w.target) ? w.target : -1;
            }
        }
        return flow;
    }

    void forwardStep(int a) {
        const Flow flow = flowOf(a);
        const FlowState after = stepState(word(a).in, word(a).state);
        for (int i = 0; i < flow.nextCount; ++i) {
            const int b = flow.next[static_cast<std::size_t>(i)];
            if (flow.call) {
                if (flow.callee >= 0) {
                    propagate(flow.callee, after);
                    addCaller(a, flow.callee);
                    if (ret(flow.callee).reached) propagate(b, ret(flow.callee));
                } else {
                    propagate(b, topState());  // a routine the file does not hold
                }
            } else {
                propagate(b, after);
            }
            addEdge(a, b);
        }
        if (flow.jump >= 0) {
            propagate(flow.jump, after);
            addEdge(a, flow.jump);
        }
        for (int i = 0; i < flow.tableCount; ++i) {
            propagate(flow.tableFirst + i, after);
            addEdge(a, flow.tableFirst + i);
        }
        push(a, true);
    }

    // The state the routine running at a is in when it returns.
    void backwardStep(int a) {
        const AnalysedWord& w = word(a);
        if (!w.state.reached) return;
        const Flow flow = flowOf(a);
        FlowState result;
        auto take = [&](int b) { result = joinStates(result, valid(b) ? ret(b) : topState()); };
        if (flow.returns) result = stepState(w.in, w.state);
        if (flow.escapes) result = joinStates(result, topState());
        if (flow.jump >= 0) take(flow.jump);
        for (int i = 0; i < flow.tableCount; ++i) take(flow.tableFirst + i);
        for (int i = 0; i < flow.nextCount; ++i) {
            if (flow.call && flow.callee >= 0 && !ret(flow.callee).reached) continue;  // not returned (yet)
            take(flow.next[static_cast<std::size_t>(i)]);
        }
        const FlowState joined = joinStates(ret(a), result);
        if (joined == ret(a)) return;
        ret(a) = joined;
        for (int e = predHead_[static_cast<std::size_t>(a)]; e >= 0; e = edgeNext_[static_cast<std::size_t>(e)]) {
            push(edgeFrom_[static_cast<std::size_t>(e)], true);
        }
        for (int e = callerHead_[static_cast<std::size_t>(a)]; e >= 0; e = callerNext_[static_cast<std::size_t>(e)]) {
            push(callerFrom_[static_cast<std::size_t>(e)], false);
            push(callerFrom_[static_cast<std::size_t>(e)], true);
        }
    }

    void finish() {
        if (valid(kResetVector)) word(kResetVector).labels |= kLabelReset;
        if (valid(kInterruptVector)) word(kInterruptVector).labels |= kLabelInterrupt;
        const unsigned allBanks = (1u << part_.banks) - 1;
        std::array<std::uint8_t, 16> masks{};  // by the known RP1:RP0 bits and their values
        for (unsigned i = 0; i < 16; ++i) {
            FlowState state;
            state.statusKnown = static_cast<std::uint8_t>((i & 3) << 5);
            state.status = static_cast<std::uint8_t>(((i >> 2) & 3) << 5 & state.statusKnown);
            masks[i] = static_cast<std::uint8_t>(bankMask(part_, state));
        }
        std::vector<std::int16_t> resolved(128 * 16, -1);
        for (int a = 0; a < n_; ++a) {
            AnalysedWord& w = word(a);
            if (!w.set) continue;
            const Op op = w.in.op();
            if (op == Op::Goto || op == Op::Call) {
                resolveTarget(a);
                if (w.state.reached && valid(w.target)) word(w.target).labels |= op == Op::Call ? kLabelCall : kLabelGoto;
            }
            if (w.in.hasFile()) {
                // 128 operands x 16 bank sets: each resolved once.
                const unsigned bits = ((w.state.statusKnown >> 5) & 3u) | (((w.state.status >> 5) & 3u) << 2);
                const unsigned mask = w.state.reached ? masks[bits] : allBanks;
                std::int16_t& slot = resolved[static_cast<std::size_t>(w.in.file * 16 + mask)];
                if (slot < 0) {
                    slot = static_cast<std::int16_t>(analysis_.uses.size());
                    analysis_.uses.push_back(resolveRegister(part_, w.in.file, mask));
                }
                w.use = slot;
            }
        }
    }

    const Part& part_;
    Analysis analysis_;
    int n_ = 0;
    std::uint8_t neededPageBits_ = 0;
    std::vector<FlowState> returns_;
    std::vector<int> predHead_, edgeNext_, edgeFrom_;
    std::vector<int> callerHead_, callerNext_, callerFrom_;
    std::vector<std::uint8_t> queued_;
    std::vector<int> forward_;
    std::vector<int> backward_;
};

}  // namespace

FlowState joinStates(const FlowState& a, const FlowState& b) {
    if (!a.reached) return b;
    if (!b.reached) return a;
    FlowState j;
    j.reached = true;
    j.statusKnown = static_cast<std::uint8_t>(a.statusKnown & b.statusKnown & ~(a.status ^ b.status));
    j.status = static_cast<std::uint8_t>(a.status & j.statusKnown);
    j.pclathKnown = static_cast<std::uint8_t>(a.pclathKnown & b.pclathKnown & ~(a.pclath ^ b.pclath));
    j.pclath = static_cast<std::uint8_t>(a.pclath & j.pclathKnown);
    j.wKnown = a.wKnown && b.wKnown && a.w == b.w;
    j.w = j.wKnown ? a.w : 0;
    return j;
}

FlowState stepState(const Instruction& in, FlowState s) {
    const Op op = in.op();
    // The register written first, then W.
    if (writesFile(in) && (in.file == kStatus || in.file == kPclath)) {
        const bool status = in.file == kStatus;
        std::uint8_t& known = status ? s.statusKnown : s.pclathKnown;
        std::uint8_t& value = status ? s.status : s.pclath;
        const std::uint8_t mask = status ? kBankBits : kPageBits;
        if (op == Op::Bsf || op == Op::Bcf) {
            const auto bit = static_cast<std::uint8_t>(1u << in.bit);
            if ((bit & mask) != 0) setBits(known, value, bit, op == Op::Bsf ? bit : 0, true);
        } else if (op == Op::Clrf) {
            setBits(known, value, mask, 0, true);
        } else if (op == Op::Movwf) {
            setBits(known, value, mask, s.w, s.wKnown);
        } else {
            setBits(known, value, mask, 0, false);
        }
    }
    if (writesW(in)) {
        switch (op) {
        case Op::Movlw:
        case Op::Retlw:
            s.wKnown = true;
            s.w = in.literal;
            break;
        case Op::Clrw:
            s.wKnown = true;
            s.w = 0;
            break;
        case Op::Iorlw:
            s.w = static_cast<std::uint8_t>(s.w | in.literal);
            break;
        case Op::Andlw:
            s.w = static_cast<std::uint8_t>(s.w & in.literal);
            break;
        case Op::Xorlw:
            s.w = static_cast<std::uint8_t>(s.w ^ in.literal);
            break;
        case Op::Addlw:
            s.w = static_cast<std::uint8_t>(s.w + in.literal);
            break;
        case Op::Sublw:
            s.w = static_cast<std::uint8_t>(in.literal - s.w);
            break;
        default:
            s.wKnown = false;  // a register's value
            break;
        }
        if (!s.wKnown) s.w = 0;
    }
    return s;
}

unsigned bankMask(const Part& part, const FlowState& state) {
    unsigned mask = 0;
    for (int bank = 0; bank < part.banks; ++bank) {
        const bool rp0 = (bank & 1) != 0;
        const bool rp1 = (bank & 2) != 0;
        if ((state.statusKnown & kRp0) != 0 && ((state.status & kRp0) != 0) != rp0) continue;
        if (part.banks == 4 && (state.statusKnown & kRp1) != 0 && ((state.status & kRp1) != 0) != rp1) continue;
        mask |= 1u << bank;
    }
    return mask;
}

RegisterUse resolveRegister(const Part& part, int address7, unsigned mask) {
    RegisterUse use;
    use.bankMask = mask;
    for (int bank = 0; bank < part.banks; ++bank) {
        if ((mask & (1u << bank)) == 0) continue;
        const int full = bank * kBankSize + (address7 & 0x7F);
        const RamCell cell = ramCell(part, full);
        bool seen = false;
        for (int i = 0; i < use.count; ++i) {
            const RamCell& other = use.cells[static_cast<std::size_t>(i)];
            if (other.kind == cell.kind && other.home == cell.home) seen = true;
        }
        if (seen) continue;
        use.cells[static_cast<std::size_t>(use.count)] = cell;
        use.addresses[static_cast<std::size_t>(use.count)] = static_cast<std::uint16_t>(full);
        ++use.count;
    }
    if (use.count == 1) use.fullAddress = std::popcount(mask) == 1 ? use.addresses[0] : use.cells[0].home;
    return use;
}

Analysis analyse(const Firmware& firmware, const Part& part) { return Analyser(firmware, part).run(); }

}  // namespace tavik
