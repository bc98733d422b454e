// A small simulator of the 14-bit core (W, STATUS, PCLATH, FSR, the register
// file by the part's map, the eight-level stack) that runs a program and
// checks, at each executed word, every claim the analysis makes there: the
// known bits of STATUS<7:5>, PCLATH, W and FSR, the register an operand
// names, the target of each branch. The run stops where the chip leaves the
// paths the analysis follows (a branch it left open, a computed jump outside
// its table, a stack deeper than eight, SLEEP, a word it did not reach).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "analysis/analysis.h"
#include "firmware/firmware.h"
#include "parts/part.h"

namespace tavik::test {

class CoreSim {
public:
    CoreSim(const Firmware& firmware, const Part& part, const Analysis& analysis, std::uint32_t seed)
        : firmware_(firmware), part_(part), analysis_(analysis), seed_(seed | 1u) {
        for (std::uint8_t& byte : ram_) byte = static_cast<std::uint8_t>(random());
        w_ = static_cast<std::uint8_t>(random());
        fsr_ = static_cast<std::uint8_t>(random());
    }

    /// Runs from reset (bank bits and PCLATH clear) for at most `steps`
    /// words. Returns "" or the first claim the chip contradicts.
    std::string runFromReset(int steps) {
        status_ = 0x18;
        pclath_ = 0;
        pc_ = 0;
        throughErased_ = true;
        return run(steps);
    }

    /// Runs from `address` with everything unknown (for a word no path
    /// reaches: the analysis reads it from an unknown state too).
    std::string runFrom(int address, int steps) {
        status_ = static_cast<std::uint8_t>(random());
        pclath_ = static_cast<std::uint8_t>(random() & 0x1F);
        pc_ = address;
        throughErased_ = false;
        unreachedRun_ = true;
        return run(steps);
    }

    int executed() const { return executed_; }

private:
    std::uint32_t random() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }

    static std::string hex(int value) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
        return text + "h";
    }

    int bankOf() const { return ((status_ >> 5) & 3) & (part_.banks - 1); }
    int fsrAddress() const { return (((status_ >> 7) & 1) << 8 | fsr_) & (part_.banks * kBankSize - 1); }

    // The home address of a full address, or -1 for an unimplemented cell.
    int home(int full) const {
        const RamCell cell = ramCell(part_, full);
        return cell.kind == RamKind::Unimplemented ? -1 : cell.home;
    }

    std::uint8_t read(int full) const {
        const int h = home(full);
        if (h < 0) return 0;
        switch (h & 0x7F) {
        case 0x00: return (h == 0) ? (fsrAddress() % kBankSize == 0 ? 0 : read(fsrAddress())) : ram_[static_cast<std::size_t>(h)];
        case 0x02: return static_cast<std::uint8_t>((pc_ + 1) & 0xFF);  // the next word's address
        case 0x03: return status_;
        case 0x04: return fsr_;
        case 0x0A: return pclath_;
        default: return ram_[static_cast<std::size_t>(h)];
        }
    }

    // A write; true when it wrote PCL (a computed jump).
    bool write(int full, std::uint8_t value) {
        const int h = home(full);
        if (h < 0) return false;
        if (h == 0 || h == kBankSize) {  // INDF
            const int target = fsrAddress();
            return target % kBankSize == 0 ? false : write(target, value);
        }
        if (h == 0x02 || h == 0x82) {
            pc_ = (pclath_ << 8 | value) & (part_.programWords - 1);
            return true;
        }
        if (h == 0x03 || h == 0x83) {
            status_ = static_cast<std::uint8_t>((status_ & 0x18) | (value & ~0x18));
        } else if (h == 0x04 || h == 0x84) {
            fsr_ = value;
        } else if (h == 0x0A || h == 0x8A) {
            pclath_ = value & 0x1F;
        } else {
            ram_[static_cast<std::size_t>(h)] = value;
        }
        return false;
    }

    void setZ(unsigned result) { status_ = static_cast<std::uint8_t>((status_ & ~4) | ((result & 0xFF) == 0 ? 4 : 0)); }
    void setC(bool c) { status_ = static_cast<std::uint8_t>((status_ & ~1) | (c ? 1 : 0)); }

    std::string check(int a) {
        const AnalysedWord& w = analysis_.at(a);
        const FlowState& s = w.state;
        const std::string at = " at " + hex(a) + ": ";
        if (((status_ ^ s.status) & s.statusKnown & kBankBits) != 0) return "STATUS bits" + at + "the chip holds " + hex(status_);
        if (((pclath_ ^ s.pclath) & s.pclathKnown) != 0) return "PCLATH" + at + "the chip holds " + hex(pclath_);
        if (((w_ ^ s.w) & s.wKnown) != 0) return "W" + at + "the chip holds " + hex(w_);
        if (((fsr_ ^ s.fsr) & s.fsrKnown) != 0) return "FSR" + at + "the chip holds " + hex(fsr_);
        if (w.in.hasFile()) {
            const RegisterUse& use = analysis_.registerUse(a);
            const int full = bankOf() * kBankSize + w.in.file;
            const int chip = home(full);
            if (use.fullAddress >= 0 && home(use.fullAddress) != chip) return "register" + at + "the chip reaches " + hex(full);
            bool among = chip < 0;  // an unimplemented cell is left out of the candidates
            for (int i = 0; i < use.count; ++i) {
                const RamCell& cell = use.cells[static_cast<std::size_t>(i)];
                if (cell.kind != RamKind::Unimplemented && cell.home == chip) among = true;
                if (cell.kind == RamKind::Unimplemented && chip < 0) among = true;
            }
            if (!among) return "register candidates" + at + "the chip reaches " + hex(full);
        }
        if ((w.in.op() == Op::Goto || w.in.op() == Op::Call) && w.targetKnowledge == TargetKnowledge::Known) {
            const int chip = ((pclath_ & 0x18) << 8 | w.in.address) & (part_.programWords - 1);
            if (chip != w.target) return "target" + at + "the chip goes to " + hex(chip);
        }
        return "";
    }

    // Is b where a table the analysis follows from a begins an entry?
    bool tableEntryStart(int a, int b) const {
        const AnalysedWord& w = analysis_.at(a);
        if (!w.computedJump || w.tableCount == 0 || b < w.tableFirst || b >= w.tableFirst + w.tableCount) return false;
        if (b == w.tableFirst) return true;
        const Op before = analysis_.at(b - 1).in.op();
        return before == Op::Goto || before == Op::Retlw;
    }

    std::string run(int steps) {
        const int n = analysis_.size();
        for (int i = 0; i < steps; ++i) {
            const int a = pc_;
            const AnalysedWord& w = analysis_.at(a);
            if (!w.set) {
                if (!throughErased_) return "";
                w_ = static_cast<std::uint8_t>(w_ + 0xFF);  // erased: ADDLW 0FFh
                pc_ = (a + 1) % n;
                if (pc_ == 0) return "";
                continue;
            }
            throughErased_ = false;
            if (!w.state.reached && !unreachedRun_) return "";  // the chip left the followed paths
            if (w.state.reached && unreachedRun_) return "";
            ++executed_;
            if (std::string fault = check(a); !fault.empty()) return fault;
            const Instruction& in = w.in;
            const int full = bankOf() * kBankSize + in.file;
            int next = (a + 1) % n;
            bool jumped = false;
            bool followed = true;
            auto result = [&](unsigned value, bool toFile) {
                if (toFile) {
                    jumped = write(full, static_cast<std::uint8_t>(value));
                } else {
                    w_ = static_cast<std::uint8_t>(value);
                }
            };
            switch (in.op()) {
            case Op::Nop: case Op::Option: case Op::Clrwdt: case Op::Tris: case Op::Invalid:
                break;
            case Op::Sleep:
                return "";
            case Op::Return: case Op::Retfie: case Op::Retlw:
                if (in.op() == Op::Retlw) w_ = in.literal;
                if (depth_ == 0) return "";
                next = stack_[static_cast<std::size_t>(--depth_)];
                break;
            case Op::Call: case Op::Goto: {
                if (w.targetKnowledge != TargetKnowledge::Known) return "";
                if (in.op() == Op::Call) {
                    if (depth_ == 8) return "";
                    stack_[static_cast<std::size_t>(depth_++)] = next;
                }
                next = ((pclath_ & 0x18) << 8 | in.address) & (n - 1);
                break;
            }
            case Op::Movwf: jumped = write(full, w_); break;
            case Op::Clrw: w_ = 0; setZ(0); break;
            case Op::Clrf: jumped = write(full, 0); setZ(0); break;
            case Op::Movlw: w_ = in.literal; break;
            case Op::Iorlw: w_ |= in.literal; setZ(w_); break;
            case Op::Andlw: w_ &= in.literal; setZ(w_); break;
            case Op::Xorlw: w_ ^= in.literal; setZ(w_); break;
            case Op::Addlw: { const unsigned r = w_ + in.literal; setC(r > 0xFF); w_ = static_cast<std::uint8_t>(r); setZ(r); break; }
            case Op::Sublw: { const unsigned r = in.literal - w_; setC(in.literal >= w_); w_ = static_cast<std::uint8_t>(r); setZ(r); break; }
            case Op::Bcf: case Op::Bsf: {
                std::uint8_t v = read(full);
                v = static_cast<std::uint8_t>(in.op() == Op::Bsf ? v | (1u << in.bit) : v & ~(1u << in.bit));
                jumped = write(full, v);
                break;
            }
            case Op::Btfsc: case Op::Btfss:
                if (((read(full) >> in.bit) & 1) == (in.op() == Op::Btfss ? 1 : 0)) next = (a + 2) % n;
                break;
            default: {  // byte operations on f, d
                const unsigned f = read(full);
                unsigned r = 0;
                switch (in.op()) {
                case Op::Movf: r = f; setZ(r); break;
                case Op::Comf: r = ~f & 0xFF; setZ(r); break;
                case Op::Incf: case Op::Incfsz: r = (f + 1) & 0xFF; if (in.op() == Op::Incf) setZ(r); break;
                case Op::Decf: case Op::Decfsz: r = (f - 1) & 0xFF; if (in.op() == Op::Decf) setZ(r); break;
                case Op::Swapf: r = ((f << 4) | (f >> 4)) & 0xFF; break;
                case Op::Rlf: r = ((f << 1) | (status_ & 1)) & 0xFF; setC((f & 0x80) != 0); break;
                case Op::Rrf: r = (f >> 1) | ((status_ & 1) << 7); setC((f & 1) != 0); break;
                case Op::Andwf: r = f & w_; setZ(r); break;
                case Op::Iorwf: r = f | w_; setZ(r); break;
                case Op::Xorwf: r = f ^ w_; setZ(r); break;
                case Op::Addwf: r = f + w_; setC(r > 0xFF); r &= 0xFF; setZ(r); break;
                case Op::Subwf: r = (f - w_) & 0xFF; setC(f >= w_); setZ(r); break;
                default: break;
                }
                result(r, in.toFile);
                if ((in.op() == Op::Incfsz || in.op() == Op::Decfsz) && r == 0) next = (a + 2) % n;
                break;
            }
            }
            if (jumped) {
                next = pc_;
                followed = tableEntryStart(a, next);
            }
            if (!followed) return "";
            pc_ = next;
        }
        return "";
    }

    const Firmware& firmware_;
    const Part& part_;
    const Analysis& analysis_;
    std::uint32_t seed_;
    std::array<std::uint8_t, 512> ram_{};
    std::uint8_t w_ = 0, status_ = 0x18, pclath_ = 0, fsr_ = 0;
    int pc_ = 0;
    std::array<int, 8> stack_{};
    int depth_ = 0;
    bool throughErased_ = false;
    bool unreachedRun_ = false;
    int executed_ = 0;
};

/// Runs the program from reset and from the start of each run of words no
/// path reaches, with several random starting RAM and W; "" or the first
/// contradiction.
inline std::string checkClaims(const Firmware& firmware, const Part& part, const Analysis& analysis, int steps,
                               std::uint32_t seed, int* executed = nullptr) {
    int total = 0;
    for (int round = 0; round < 4; ++round) {
        CoreSim sim(firmware, part, analysis, seed + static_cast<std::uint32_t>(round) * 7919u);
        if (std::string fault = sim.runFromReset(steps); !fault.empty()) return "from reset: " + fault;
        total += sim.executed();
    }
    for (int a = 0; a < analysis.size(); ++a) {
        const AnalysedWord& w = analysis.at(a);
        // A word that knows nothing on entry may be entered from any state.
        const FlowState& s = w.state;
        if (!w.set || s.reached || (s.statusKnown | s.pclathKnown | s.wKnown | s.fsrKnown) != 0) continue;
        CoreSim sim(firmware, part, analysis, seed ^ static_cast<std::uint32_t>(a * 2654435761u));
        if (std::string fault = sim.runFrom(a, steps); !fault.empty()) return "unreached run: " + fault;
        total += sim.executed();
    }
    if (executed != nullptr) *executed = total;
    return "";
}

}  // namespace tavik::test
