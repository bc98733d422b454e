// A small simulator of the 14-bit core (W, STATUS, PCLATH, FSR, the register
// file by the part's map, the eight-level stack) that runs a program and
// checks, at each executed word, every claim the analysis makes there: the
// known bits of STATUS<7:5>, PCLATH, W and FSR, the register an operand
// names, the target of each branch. The run stops where the chip leaves the
// paths the analysis follows (a branch it left open, a computed jump outside
// its table, a stack deeper than eight, SLEEP, a word it did not reach).
//
// On the enhanced core it is that chip: BSR (MOVLB), PCLATH<6:0> (MOVLP),
// BRA, BRW, CALLW, ADDFSR, MOVIW and MOVWI in all forms through 16-bit FSR0
// and FSR1 (the traditional banks, linear RAM from 2000h, program memory
// from 8000h), LSLF/LSRF/ASRF, ADDWFC/SUBWFB, RESET, the core registers
// (00h-0Bh) and common RAM (70h-7Fh) in every bank, a sixteen-level stack,
// erased words run as the MOVWI -1[FSR1] they are, and interrupts at random
// moments while GIE is set, with the automatic context save that RETFIE
// restores. It checks the known bits of BSR and of both FSRs as well.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "analysis/analysis.h"
#include "analysis/enhanced_instruction.h"
#include "firmware/firmware.h"
#include "parts/part.h"

namespace tavik::test {

class CoreSim {
public:
    CoreSim(const Firmware& firmware, const Part& part, const Analysis& analysis, std::uint32_t seed)
        : firmware_(firmware), part_(part), analysis_(analysis), seed_(seed | 1u), enhanced_(part.enhanced()) {
        for (std::size_t i = 0; i < (enhanced_ ? ram_.size() : 512); ++i) ram_[i] = static_cast<std::uint8_t>(random());
        w_ = static_cast<std::uint8_t>(random());
        fsr_ = static_cast<std::uint8_t>(random());
        if (!enhanced_) return;
        for (std::uint8_t& byte : shadow_) byte = static_cast<std::uint8_t>(random());
        fsrs_ = {static_cast<std::uint16_t>(random()), static_cast<std::uint16_t>(random())};
    }

    /// Runs from reset (bank bits and PCLATH clear) for at most `steps`
    /// words. Returns "" or the first claim the chip contradicts.
    std::string runFromReset(int steps) {
        status_ = 0x18;
        pclath_ = 0;
        pc_ = 0;
        throughErased_ = true;
        if (enhanced_) {
            bsr_ = 0;
            ram_[kIntconHome] &= 0x7F;  // GIE clear
            if (!analysis_.at(0).set) fsrs_ = {0, 0};  // at power-on; erased words then write program memory
            interrupts_ = analysis_.at(kInterruptVector).state.reached;
        }
        return run(steps);
    }

    /// Runs from `address` with everything unknown (for a word no path
    /// reaches: the analysis reads it from an unknown state too).
    std::string runFrom(int address, int steps) {
        status_ = static_cast<std::uint8_t>(random());
        pclath_ = static_cast<std::uint8_t>(random() & (enhanced_ ? 0x7F : 0x1F));
        bsr_ = static_cast<std::uint8_t>(random() & 0x1F);
        if (enhanced_) status_ &= 0x1F;  // no bank bits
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

    int bankOf() const { return enhanced_ ? bsr_ : ((status_ >> 5) & 3) & (part_.banks - 1); }
    int fsrAddress() const { return (((status_ >> 7) & 1) << 8 | fsr_) & (part_.banks * kBankSize - 1); }

    // The home address of a full address, or -1 for an unimplemented cell.
    // The enhanced core's registers 00h-0Bh and its common RAM are the same
    // cells in every bank, whatever the part's map says.
    int home(int full) const {
        if (enhanced_ && ((full & 0x7F) < kCoreRegisters || (full & 0x7F) >= kCommonFirst)) return full & 0x7F;
        const RamCell cell = ramCell(part_, full);
        return cell.kind == RamKind::Unimplemented ? -1 : cell.home;
    }

    // Where the enhanced core's FSR value `address` reaches: a full data
    // address (the traditional banks, or linear RAM), kProgramReadBit | word
    // for program memory, or -1 for nothing.
    int indirectTarget(int address) const {
        if (address < 0x1000) return (address & 0x7F) < 2 ? -1 : address;  // INDFn through INDFn: nothing
        if (address >= kLinearFirst && address <= kLinearLast) {
            const int n = address - kLinearFirst;
            return n / kLinearBankBytes * kBankSize + kLinearBankFirst + n % kLinearBankBytes;
        }
        return address >= 0x8000 ? kProgramReadBit | (address & 0x7FFF) : -1;
    }

    std::uint8_t readIndirect(int address) const {
        const int target = indirectTarget(address);
        if (target < 0) return 0;
        if ((target & kProgramReadBit) != 0) {
            const int word = target & ~kProgramReadBit;
            if (word >= analysis_.size() || !analysis_.at(word).set) return 0xFF;  // erased
            return static_cast<std::uint8_t>(analysis_.at(word).word & 0xFF);
        }
        return read(target);
    }

    // A write through FSRn; true when it wrote PCL.
    bool writeIndirect(int address, std::uint8_t value) {
        const int target = indirectTarget(address);
        if (target < 0 || (target & kProgramReadBit) != 0) return false;  // program memory is not written so
        return write(target, value);
    }

    std::uint8_t readEnhanced(int h) const {
        switch (h) {
        case 0x00: case 0x01: return readIndirect(fsrs_[static_cast<std::size_t>(h)]);
        case 0x02: return static_cast<std::uint8_t>((pc_ + 1) & 0xFF);
        case 0x03: return status_;
        case 0x04: return static_cast<std::uint8_t>(fsrs_[0] & 0xFF);
        case 0x05: return static_cast<std::uint8_t>(fsrs_[0] >> 8);
        case 0x06: return static_cast<std::uint8_t>(fsrs_[1] & 0xFF);
        case 0x07: return static_cast<std::uint8_t>(fsrs_[1] >> 8);
        case 0x08: return bsr_;
        case 0x09: return w_;
        case 0x0A: return pclath_;
        default: return ram_[static_cast<std::size_t>(h)];
        }
    }

    bool writeEnhanced(int h, std::uint8_t value) {
        auto setByte = [&](int n, bool high) {
            std::uint16_t& fsr = fsrs_[static_cast<std::size_t>(n)];
            fsr = static_cast<std::uint16_t>(high ? (fsr & 0x00FF) | value << 8 : (fsr & 0xFF00) | value);
        };
        switch (h) {
        case 0x00: case 0x01: return writeIndirect(fsrs_[static_cast<std::size_t>(h)], value);
        case 0x02: pc_ = (pclath_ << 8 | value) & (part_.programWords - 1); return true;
        case 0x03: status_ = static_cast<std::uint8_t>((status_ & 0x18) | (value & 0x07)); break;
        case 0x04: case 0x05: case 0x06: case 0x07: setByte((h - 4) / 2, (h & 1) != 0); break;
        case 0x08: bsr_ = value & 0x1F; break;
        case 0x09: w_ = value; break;
        case 0x0A: pclath_ = value & 0x7F; break;
        default:
            // The shadow registers and the stack (bank 31, 64h-6Fh): a write
            // there changes what RETFIE or a return gives back.
            if (h >= 0xFE4 && h <= 0xFEF) leftPaths_ = true;
            ram_[static_cast<std::size_t>(h)] = value;
        }
        return false;
    }

    std::uint8_t read(int full) const {
        const int h = home(full);
        if (h < 0) return 0;
        if (enhanced_) return readEnhanced(h);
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
        if (enhanced_) return writeEnhanced(h, value);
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
        const std::uint8_t fsr = enhanced_ ? static_cast<std::uint8_t>(fsrs_[0] & 0xFF) : fsr_;
        if (((fsr ^ s.fsr) & s.fsrKnown) != 0) return "FSR" + at + "the chip holds " + hex(fsr);
        if (enhanced_) {
            if (((bsr_ ^ s.bsr) & s.bsrKnown) != 0) return "BSR" + at + "the chip holds " + hex(bsr_);
            const std::array<std::pair<std::uint8_t, std::uint8_t>, 3> fsrs{
                {{s.fsr0hKnown, s.fsr0h}, {s.fsr1lKnown, s.fsr1l}, {s.fsr1hKnown, s.fsr1h}}};
            for (int i = 0; i < 3; ++i) {
                const int bits = fsrs_[static_cast<std::size_t>((i + 1) / 2)] >> ((i + 1) % 2 * 8) & 0xFF;
                const auto& [known, value] = fsrs[static_cast<std::size_t>(i)];
                if (((bits ^ value) & known) != 0) return "FSR byte " + std::to_string(i + 1) + at + "the chip holds " + hex(bits);
            }
            if (w.fsrData && !unreachedRun_) return "data" + at + "the chip runs it";
        }
        if (w.in.hasFile()) {
            const RegisterUse& use = analysis_.registerUse(a);
            const int full = bankOf() * kBankSize + w.in.file;
            const int chip = home(full);
            if (use.fullAddress >= 0 && home(use.fullAddress) != chip) return "register" + at + "the chip reaches " + hex(full);
            bool among = chip < 0 || use.more;  // an unimplemented cell is left out of the candidates
            for (int i = 0; i < use.count; ++i) {
                const RamCell& cell = use.cells[static_cast<std::size_t>(i)];
                if (cell.kind != RamKind::Unimplemented && cell.home == chip) among = true;
                if (cell.kind == RamKind::Unimplemented && chip < 0) among = true;
            }
            if (!among) return "register candidates" + at + "the chip reaches " + hex(full);
        }
        if (w.targetKnowledge == TargetKnowledge::Known) {
            const int chip = branchTarget(a, w.in);
            if (chip != w.target) return "target" + at + "the chip goes to " + hex(chip);
        }
        return "";
    }

    // Where a CALL, GOTO, BRA or CALLW at a goes on the chip.
    int branchTarget(int a, const Instruction& in) const {
        const int words = part_.programWords;
        switch (in.op()) {
        case Op::Bra: return braTarget(a, in);
        case Op::Callw: return (pclath_ << 8 | w_) & (words - 1);
        default: return ((pclath_ & (enhanced_ ? 0x78 : 0x18)) << 8 | in.address) & (words - 1);
        }
    }

    // Is b where a table the analysis follows from a begins an entry?
    bool tableEntryStart(int a, int b) const {
        const AnalysedWord& w = analysis_.at(a);
        if (!w.computedJump || w.tableCount == 0 || b < w.tableFirst || b >= w.tableFirst + w.tableCount) return false;
        if (b == w.tableFirst) return true;
        const Op before = analysis_.at(b - 1).in.op();
        return before == Op::Goto || before == Op::Retlw || before == Op::Bra;
    }

    // The enhanced core's MOVIW and MOVWI: FSRn changed before or after, or
    // read at FSRn + k. True when a MOVWI wrote PCL.
    bool indirectMove(const Instruction& in) {
        std::uint16_t& fsr = fsrs_[in.fsr];
        int address = fsr;
        if (in.kind() == OperandKind::FsrOffset) {
            address = (fsr + in.offset) & 0xFFFF;
        } else {
            const int change = in.mode == 0 || in.mode == 2 ? 1 : -1;
            if (in.mode < 2) fsr = static_cast<std::uint16_t>(fsr + change);
            address = fsr;
            if (in.mode >= 2) fsr = static_cast<std::uint16_t>(fsr + change);
        }
        if (in.op() == Op::Moviw) {
            w_ = readIndirect(address);
            setZ(w_);
            return false;
        }
        // A MOVWI onto its own FSRn: whether the write or the change wins is
        // not documented, so the run ends there.
        const int target = indirectTarget(address);
        if (target >= 0 && (target & kProgramReadBit) == 0 && home(target) >= 4 + 2 * in.fsr && home(target) <= 5 + 2 * in.fsr) {
            leftPaths_ = true;
            return false;
        }
        return writeIndirect(address, w_);
    }

    // An interrupt: the return address on the stack, W, STATUS, BSR,
    // PCLATH and the FSRs saved, GIE clear, on to 0004h.
    bool interrupt() {
        if (depth_ == kEnhancedStack) return false;
        interruptDepth_ = depth_;
        stack_[static_cast<std::size_t>(depth_++)] = pc_;
        shadow_ = {w_, status_, bsr_, pclath_, static_cast<std::uint8_t>(fsrs_[0] & 0xFF), static_cast<std::uint8_t>(fsrs_[0] >> 8),
                   static_cast<std::uint8_t>(fsrs_[1] & 0xFF), static_cast<std::uint8_t>(fsrs_[1] >> 8)};
        ram_[kIntconHome] &= 0x7F;
        pc_ = kInterruptVector;
        return true;
    }

    void restoreContext() {
        w_ = shadow_[0];
        status_ = static_cast<std::uint8_t>((status_ & 0x18) | (shadow_[1] & 0x07));
        bsr_ = shadow_[2] & 0x1F;
        pclath_ = shadow_[3] & 0x7F;
        fsrs_ = {static_cast<std::uint16_t>(shadow_[5] << 8 | shadow_[4]), static_cast<std::uint16_t>(shadow_[7] << 8 | shadow_[6])};
        ram_[kIntconHome] |= 0x80;
    }

    std::string run(int steps) {
        const int n = analysis_.size();
        const int stackSize = enhanced_ ? kEnhancedStack : 8;
        const Instruction erasedMove = decodeEnhancedInstruction(kErasedWord);  // MOVWI -1[FSR1]
        for (int i = 0; i < steps; ++i) {
            if (leftPaths_) return "";
            // One interrupt at a time: a second one would overwrite what the
            // first saved, which the analysis does not follow.
            if (interrupts_ && interruptDepth_ < 0 && !unreachedRun_ && (ram_[kIntconHome] & 0x80) != 0 && random() % 8 == 0 &&
                !interrupt()) {
                return "";
            }
            const int a = pc_;
            const AnalysedWord& w = analysis_.at(a);
            if (!w.set) {
                if (!throughErased_) return "";
                if (enhanced_) {
                    if (indirectMove(erasedMove)) return "";
                } else {
                    w_ = static_cast<std::uint8_t>(w_ + 0xFF);  // erased: ADDLW 0FFh
                }
                pc_ = (a + 1) % n;
                if (pc_ == 0) return "";
                continue;
            }
            throughErased_ = false;
            if (!w.state.reached && !unreachedRun_) return "";  // the chip left the followed paths
            if (w.state.reached && unreachedRun_) return "";
            ++executed_;
            if (std::string fault = check(a); !fault.empty()) return fault;
            const Instruction& in = w.erased ? erasedMove : w.in;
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
            case Op::Reset:
                // Starts again: BSR, PCLATH and the stack cleared, GIE clear.
                bsr_ = 0;
                pclath_ = 0;
                depth_ = 0;
                interruptDepth_ = -1;
                ram_[kIntconHome] &= 0x7F;
                next = 0;
                break;
            case Op::Return: case Op::Retfie: case Op::Retlw:
                if (in.op() == Op::Retlw) w_ = in.literal;
                if (in.op() == Op::Retfie && enhanced_) restoreContext();
                if (depth_ == 0) return "";
                next = stack_[static_cast<std::size_t>(--depth_)];
                if (depth_ == interruptDepth_) {
                    // The handler returns: by RETFIE, which restores the
                    // context; any other return leaves it changed, which the
                    // analysis does not follow.
                    if (in.op() != Op::Retfie) return "";
                    interruptDepth_ = -1;
                }
                break;
            case Op::Call: case Op::Goto: case Op::Bra: case Op::Callw: {
                if (w.targetKnowledge != TargetKnowledge::Known) return "";
                if (in.op() == Op::Call || in.op() == Op::Callw) {
                    if (depth_ == stackSize) return "";
                    stack_[static_cast<std::size_t>(depth_++)] = next;
                }
                next = branchTarget(a, in);
                if (next >= n) return "";
                break;
            }
            case Op::Brw:
                pc_ = (a + 1 + w_) & 0x7FFF;
                jumped = true;
                break;
            case Op::Movlb: bsr_ = static_cast<std::uint8_t>(in.offset & 0x1F); break;
            case Op::Movlp: pclath_ = static_cast<std::uint8_t>(in.offset & 0x7F); break;
            case Op::Addfsr: fsrs_[in.fsr] = static_cast<std::uint16_t>(fsrs_[in.fsr] + in.offset); break;
            case Op::Moviw: case Op::Movwi: jumped = indirectMove(in); break;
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
                const unsigned carry = status_ & 1u;
                unsigned r = 0;
                switch (in.op()) {
                case Op::Movf: r = f; setZ(r); break;
                case Op::Comf: r = ~f & 0xFF; setZ(r); break;
                case Op::Incf: case Op::Incfsz: r = (f + 1) & 0xFF; if (in.op() == Op::Incf) setZ(r); break;
                case Op::Decf: case Op::Decfsz: r = (f - 1) & 0xFF; if (in.op() == Op::Decf) setZ(r); break;
                case Op::Swapf: r = ((f << 4) | (f >> 4)) & 0xFF; break;
                case Op::Rlf: r = ((f << 1) | carry) & 0xFF; setC((f & 0x80) != 0); break;
                case Op::Rrf: r = (f >> 1) | (carry << 7); setC((f & 1) != 0); break;
                case Op::Lslf: r = (f << 1) & 0xFF; setC((f & 0x80) != 0); setZ(r); break;
                case Op::Lsrf: r = f >> 1; setC((f & 1) != 0); setZ(r); break;
                case Op::Asrf: r = (f >> 1) | (f & 0x80); setC((f & 1) != 0); setZ(r); break;
                case Op::Andwf: r = f & w_; setZ(r); break;
                case Op::Iorwf: r = f | w_; setZ(r); break;
                case Op::Xorwf: r = f ^ w_; setZ(r); break;
                case Op::Addwf: r = f + w_; setC(r > 0xFF); r &= 0xFF; setZ(r); break;
                case Op::Addwfc: r = f + w_ + carry; setC(r > 0xFF); r &= 0xFF; setZ(r); break;
                case Op::Subwf: r = (f - w_) & 0xFF; setC(f >= w_); setZ(r); break;
                case Op::Subwfb: r = f + (~w_ & 0xFFu) + carry; setC(r > 0xFF); r &= 0xFF; setZ(r); break;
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

    static constexpr int kCoreRegisters = 0x0C;
    static constexpr int kCommonFirst = 0x70;
    static constexpr std::size_t kIntconHome = 0x0B;
    static constexpr int kEnhancedStack = 16;

    const Firmware& firmware_;
    const Part& part_;
    const Analysis& analysis_;
    std::uint32_t seed_;
    bool enhanced_;
    std::array<std::uint8_t, kEnhancedMaxBanks * kBankSize> ram_{};
    std::uint8_t w_ = 0, status_ = 0x18, pclath_ = 0, fsr_ = 0, bsr_ = 0;
    std::array<std::uint16_t, 2> fsrs_{};          // the enhanced core's FSR0 and FSR1
    std::array<std::uint8_t, 8> shadow_{};         // what an interrupt saved: W, STATUS, BSR, PCLATH, FSR0L/H, FSR1L/H
    int pc_ = 0;
    std::array<int, kEnhancedStack> stack_{};
    int depth_ = 0;
    int interruptDepth_ = -1;  // the stack depth an interrupt came at, while its handler runs
    bool throughErased_ = false;
    bool unreachedRun_ = false;
    bool interrupts_ = false;  // the analysis follows the interrupt vector: interrupts come while GIE is set
    bool leftPaths_ = false;   // a write changed the stack or the saved context behind the analysis's back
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
        const int known = s.statusKnown | s.pclathKnown | s.wKnown | s.fsrKnown | s.bsrKnown | s.fsr0hKnown | s.fsr1lKnown | s.fsr1hKnown;
        if (!w.set || w.fsrData || w.erased || s.reached || known != 0) continue;
        CoreSim sim(firmware, part, analysis, seed ^ static_cast<std::uint32_t>(a * 2654435761u));
        if (std::string fault = sim.runFrom(a, steps); !fault.empty()) return "unreached run: " + fault;
        total += sim.executed();
    }
    if (executed != nullptr) *executed = total;
    return "";
}

}  // namespace tavik::test
