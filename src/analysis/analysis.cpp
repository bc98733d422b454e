// The analysis: one worklist that carries the state forward along the flow and each routine's summary backward.
#include "analysis/analysis.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/enhanced_instruction.h"

namespace tavik {

namespace {

constexpr int kIndf = 0x00;
constexpr int kPcl = 0x02;
constexpr int kStatus = 0x03;
constexpr int kFsr = 0x04;
constexpr int kPclath = 0x0A;
constexpr int kIntcon = 0x0B;  // like PCL, STATUS, FSR and PCLATH, in every bank
constexpr int kGie = 7;
// The enhanced core's registers (00h-0Bh in every bank): INDF0, INDF1, ...
constexpr int kIndf1 = 0x01;
constexpr int kFsr0h = 0x05;
constexpr int kFsr1l = 0x06;
constexpr int kFsr1h = 0x07;
constexpr int kBsr = 0x08;
constexpr int kWreg = 0x09;
constexpr int kNotTracked = 0x100;  // an indirect access known to reach no tracked register

// The tracked bits, one slot each: W<7:0>, STATUS<7:5>, PCLATH<6:0>,
// BSR<5:0>, FSR<7:0> (FSR0L on the enhanced core), FSR0H, FSR1L, FSR1H.
// A slot holds unknown, 0, 1, or (in a routine's summary) "what slot n held
// when the routine was entered". The classic core leaves PCLATH<6:5>, BSR
// and the enhanced FSRs unknown.
constexpr int kSlotW = 0;
constexpr int kSlotStatus = 8;   // STATUS bit 5 + i
constexpr int kSlotPclath = 11;  // PCLATH bit i
constexpr int kSlotBsr = 18;
constexpr int kSlotFsr = 24;
constexpr int kSlotFsr0h = 32;
constexpr int kSlotFsr1l = 40;
constexpr int kSlotFsr1h = 48;
constexpr int kSlots = 56;
constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kZero = 1;
constexpr std::uint8_t kOne = 2;
constexpr std::uint8_t kCopy = 3;  // kCopy + n: slot n on entry

// A register whose bits first..first + count - 1 the analysis tracks, in
// slots from `slot` on; its other bits read as 0 when `restZero`, else as unknown.
struct Tracked {
    int file;
    int slot;
    int first;
    int count;
    bool restZero;
};

// What one core tracks, and how its indirect addressing reaches it.
struct CoreModel {
    std::span<const Tracked> tracked;
    bool enhanced;
    int chunks;  // eight-slot chunks holding every tracked slot
};

constexpr std::array<Tracked, 3> kClassicTracked{{
    {kStatus, kSlotStatus, 5, 3, false},
    {kPclath, kSlotPclath, 0, 5, true},
    {kFsr, kSlotFsr, 0, 8, false},
}};
constexpr std::array<Tracked, 7> kEnhancedTracked{{
    {kFsr, kSlotFsr, 0, 8, false},
    {kFsr0h, kSlotFsr0h, 0, 8, false},
    {kFsr1l, kSlotFsr1l, 0, 8, false},
    {kFsr1h, kSlotFsr1h, 0, 8, false},
    {kBsr, kSlotBsr, 0, 5, true},
    {kWreg, kSlotW, 0, 8, false},
    {kPclath, kSlotPclath, 0, 7, true},
}};
constexpr CoreModel kClassicModel{kClassicTracked, false, 4};
constexpr CoreModel kEnhancedModel{kEnhancedTracked, true, kSlots / 8};

// Every tracked register lies in 00h-0Bh, with the core's registers.
constexpr bool inCoreRegisters(std::span<const Tracked> tracked) {
    return std::ranges::all_of(tracked, [](const Tracked& t) { return t.file >= 0 && t.file <= kIntcon; });
}
static_assert(inCoreRegisters(kClassicTracked) && inCoreRegisters(kEnhancedTracked));

const Tracked* trackedOf(const CoreModel& m, int file) {
    if (file < 0 || file > kIntcon) return nullptr;
    for (const Tracked& t : m.tracked) {
        if (t.file == file) return &t;
    }
    return nullptr;
}

using Bits = std::array<std::uint8_t, kSlots>;
using Byte = std::array<std::uint8_t, 8>;

bool isConst(std::uint8_t s) { return s == kZero || s == kOne; }
std::uint8_t constBit(bool one) { return one ? kOne : kZero; }

// Each bit of a byte as the low bit of one byte (bit i to byte i).
constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> spread{};
    for (unsigned x = 0; x < 256; ++x) {
        for (int i = 0; i < 8; ++i) spread[x] |= std::uint64_t{(x >> i) & 1u} << (i * 8);
    }
    return spread;
}();

Byte constByte(unsigned value) {
    Byte b{};
    for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = constBit(((value >> i) & 1u) != 0);
    return b;
}

bool allConst(const Byte& b, unsigned& value) {
    value = 0;
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t s = b[static_cast<std::size_t>(i)];
        if (!isConst(s)) return false;
        if (s == kOne) value |= 1u << i;
    }
    return true;
}

Byte unknownByte() { return Byte{}; }

std::uint8_t andBit(std::uint8_t a, std::uint8_t b) {
    if (a == kZero || b == kZero) return kZero;
    if (a == kOne) return b;
    if (b == kOne) return a;
    return a == b ? a : kUnknown;
}

std::uint8_t orBit(std::uint8_t a, std::uint8_t b) {
    if (a == kOne || b == kOne) return kOne;
    if (a == kZero) return b;
    if (b == kZero) return a;
    return a == b ? a : kUnknown;
}

std::uint8_t notBit(std::uint8_t a) { return a == kZero ? kOne : a == kOne ? kZero : kUnknown; }

std::uint8_t xorBit(std::uint8_t a, std::uint8_t b) {
    if (a == kZero) return b;
    if (b == kZero) return a;
    if (a == kOne) return notBit(b);
    if (b == kOne) return notBit(a);
    return a == b && a != kUnknown ? kZero : kUnknown;
}

// An 8-bit result of known operands, or unknown.
template <typename F>
Byte arithmetic(const Byte& a, const Byte& b, F f) {
    unsigned x = 0, y = 0;
    if (!allConst(a, x) || !allConst(b, y)) return unknownByte();
    return constByte(f(x, y) & 0xFFu);
}

// f + 1 (or f - 1): the bits above the lowest bit known 0 (known 1) keep
// their values, as no carry (borrow) passes it.
Byte stepByOne(const Byte& f, bool up) {
    unsigned value = 0;
    if (allConst(f, value)) return constByte((up ? value + 1 : value - 1) & 0xFFu);
    Byte r = unknownByte();
    for (int k = 0; k < 8; ++k) {
        if (f[static_cast<std::size_t>(k)] != (up ? kZero : kOne)) continue;
        for (int i = k + 1; i < 8; ++i) r[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i)];
        break;
    }
    return r;
}

// The slot of FSR bit i: FSR<7:0> on the classic core; FSRn<15:0> (FSRnH
// bits from 8 on) on the enhanced one. FSRnL's slots and FSRnH's follow
// one another: sixteen slots in a row from fsrBase(n).
static_assert(kSlotFsr0h == kSlotFsr + 8 && kSlotFsr1h == kSlotFsr1l + 8 && kSlotFsr1h + 8 <= kSlots);
constexpr int fsrBase(int n) { return n == 0 ? kSlotFsr : kSlotFsr1l; }
int fsrSlot(int n, int i) { return fsrBase(n) + i; }

// Can the indirect access through INDFn reach register `reg`, as far as the
// known bits of its FSR say? On the enhanced core a core register is reached
// from every bank of the traditional data memory (FSRn<15:12> clear).
bool fsrMayBe(const Bits& s, const CoreModel& m, int n, int reg) {
    for (int i = 0; i < (m.enhanced ? 16 : 7); ++i) {
        if (i >= 7 && i < 12) continue;  // the bank
        const std::uint8_t bit = s[static_cast<std::size_t>(fsrSlot(n, i))];
        const bool want = i < 7 && ((reg >> i) & 1) != 0;
        if (isConst(bit) && (bit == kOne) != want) return false;
    }
    return true;
}

// FSRn as a number when the bits that decide it are all known (FSR<6:0> on
// the classic core, FSRn<15:0> on the enhanced one), else -1.
int fsrValue(const Bits& s, const CoreModel& m, int n) {
    const unsigned bits = m.enhanced ? 0xFFFFu : 0x7Fu;
#if defined(__SSE2__)
    const __m128i slots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + fsrBase(n)));
    const __m128i ones = _mm_cmpeq_epi8(slots, _mm_set1_epi8(static_cast<char>(kOne)));
    const __m128i known = _mm_or_si128(ones, _mm_cmpeq_epi8(slots, _mm_set1_epi8(static_cast<char>(kZero))));
    if ((static_cast<unsigned>(_mm_movemask_epi8(known)) & bits) != bits) return -1;
    return static_cast<int>(static_cast<unsigned>(_mm_movemask_epi8(ones)) & bits);
#else
    int value = 0;
    for (int i = 0; (bits >> i) != 0; ++i) {
        const std::uint8_t bit = s[static_cast<std::size_t>(fsrSlot(n, i))];
        if (!isConst(bit)) return -1;
        if (bit == kOne) value |= 1 << i;
    }
    return value;
#endif
}

// Is `file` an indirect register (INDF; INDF0 or INDF1 on the enhanced core)?
bool isIndf(const CoreModel& m, int file) { return file == kIndf || (m.enhanced && file == kIndf1); }

// The register a file operand reaches as far as the tracked registers go:
// through INDF when FSR is known; -1 when not known, -2 for INDF through
// INDF (reads 0, writes nothing).
int effectiveFile(const Bits& s, const CoreModel& m, int file) {
    if (!isIndf(m, file)) return file;
    const int value = fsrValue(s, m, file);
    if (value < 0) return -1;
    if (m.enhanced && value >= 0x1000) return kNotTracked;  // linear data or program memory
    const int offset = value & 0x7F;
    return isIndf(m, offset) ? -2 : offset;
}

Byte readTracked(const Bits& s, const Tracked& t) {
    Byte b = t.restZero ? constByte(0) : unknownByte();
    std::memcpy(b.data() + t.first, s.data() + t.slot, static_cast<std::size_t>(t.count));
    return b;
}

Byte readRegister(const Bits& s, const CoreModel& m, int reg) {
    if (reg == -2) return constByte(0);
    const Tracked* t = trackedOf(m, reg);
    return t != nullptr ? readTracked(s, *t) : unknownByte();
}

Byte readFile(const Bits& s, const CoreModel& m, int file) { return readRegister(s, m, effectiveFile(s, m, file)); }

void writeTracked(Bits& s, const CoreModel& m, int file, const Byte& b) {
    const Tracked* t = trackedOf(m, file);
    if (t == nullptr) return;
    std::memcpy(s.data() + t->slot, b.data() + t->first, static_cast<std::size_t>(t->count));
}

// Through INDF with FSR not known: every tracked register it may point at
// keeps only what `before` (from that register's own value) and `after`
// agree on.
template <typename Before, typename After>
void writeUnknown(Bits& s, const CoreModel& m, int indf, Before before, After after) {
    Bits out = s;
    for (const Tracked& t : m.tracked) {
        if (!fsrMayBe(s, m, indf, t.file)) continue;
        const Byte old = before(t.file);
        const Byte now = after(old);
        Byte joined{};
        for (int i = 0; i < 8; ++i) {
            const auto k = static_cast<std::size_t>(i);
            joined[k] = old[k] == now[k] ? old[k] : kUnknown;
        }
        writeTracked(out, m, t.file, joined);
    }
    s = out;
}

void writeFile(Bits& s, const CoreModel& m, int file, const Byte& b) {
    const int reg = effectiveFile(s, m, file);
    if (reg >= 0) {
        writeTracked(s, m, reg, b);
    } else if (reg == -1) {
        writeUnknown(s, m, file, [&](int r) { return readRegister(s, m, r); }, [&](const Byte&) { return b; });
    }
}

Byte wByte(const Bits& s) {
    Byte b{};
    for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(kSlotW + i)];
    return b;
}

void setW(Bits& s, const Byte& b) {
    for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(kSlotW + i)] = b[static_cast<std::size_t>(i)];
}

// What a register operation gives from the register's value f (and W): the
// result of a FileDest instruction, or f with the bit of a BCF/BSF.
Byte fileResult(const Instruction& in, const Byte& f, const Byte& w) {
    const Op op = in.op();
    if (op == Op::Bcf || op == Op::Bsf) {
        Byte r = f;
        r[in.bit] = constBit(op == Op::Bsf);
        return r;
    }
    Byte r = unknownByte();
    switch (op) {
    case Op::Movf:
        r = f;
        break;
    case Op::Swapf:
        for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>((i + 4) & 7)];
        break;
    case Op::Comf:
        for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = notBit(f[static_cast<std::size_t>(i)]);
        break;
    case Op::Rlf:
    case Op::Lslf:
        for (int i = 1; i < 8; ++i) r[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i - 1)];
        if (op == Op::Lslf) r[0] = kZero;
        break;
    case Op::Rrf:
    case Op::Lsrf:
    case Op::Asrf:
        for (int i = 0; i < 7; ++i) r[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i + 1)];
        if (op == Op::Lsrf) r[7] = kZero;
        if (op == Op::Asrf) r[7] = f[7];
        break;
    case Op::Andwf:
        for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = andBit(f[static_cast<std::size_t>(i)], w[static_cast<std::size_t>(i)]);
        break;
    case Op::Iorwf:
        for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = orBit(f[static_cast<std::size_t>(i)], w[static_cast<std::size_t>(i)]);
        break;
    case Op::Xorwf:
        for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = xorBit(f[static_cast<std::size_t>(i)], w[static_cast<std::size_t>(i)]);
        break;
    case Op::Incf:
    case Op::Incfsz:
        r = stepByOne(f, true);
        break;
    case Op::Decf:
    case Op::Decfsz:
        r = stepByOne(f, false);
        break;
    case Op::Addwf:
        r = arithmetic(f, w, [](unsigned x, unsigned y) { return x + y; });
        break;
    case Op::Subwf:
        r = arithmetic(f, w, [](unsigned x, unsigned y) { return x - y; });
        break;
    default:
        break;  // ADDWFC and SUBWFB depend on the carry
    }
    return r;
}

// STATUS as a read-modify-write reads it: PD (bit 3) is 1 wherever no SLEEP
// can have run (only SLEEP clears it), so DECF STATUS borrows no further.
Byte statusForUpdate(const Bits& s, const CoreModel& m, bool powerDownSet) {
    Byte b = readRegister(s, m, kStatus);
    if (powerDownSet && !m.enhanced) b[3] = kOne;
    return b;
}

// A write of op's result to `file`. Through INDF with FSR not known, each
// tracked register FSR may point at keeps what its old value and the result
// computed from that very value agree on.
void updateFile(Bits& s, const CoreModel& m, const Instruction& in, const Byte& w, bool powerDownSet) {
    auto old = [&](const Bits& from, int reg) {
        return reg == kStatus ? statusForUpdate(from, m, powerDownSet) : readRegister(from, m, reg);
    };
    const int reg = effectiveFile(s, m, in.file);
    if (reg != -1) {
        writeFile(s, m, in.file, fileResult(in, reg >= 0 ? old(s, reg) : readFile(s, m, in.file), w));
        return;
    }
    const Bits before = s;
    writeUnknown(s, m, in.file, [&](int r) { return old(before, r); }, [&](const Byte& f) { return fileResult(in, f, w); });
}

// FSRn + k, bit by bit: a carry (borrow) into the bits above k's stops at
// the lowest of them known 0 (known 1), so the bits above that one keep
// their values. Sixteen bits on the enhanced core.
void addToFsr(Bits& s, int n, int k) {
    const CoreModel& m = kEnhancedModel;
    const int value = fsrValue(s, m, n);
    if (value >= 0) {
        const unsigned sum = static_cast<unsigned>(value + k) & 0xFFFFu;
        if constexpr (std::endian::native == std::endian::little) {
            // kZero in each slot, and one more where the bit is 1: kOne.
            constexpr std::uint64_t kZeros = 0x0101010101010101ull;
            const std::uint64_t low = kZeros + kSpread[sum & 0xFFu], high = kZeros + kSpread[sum >> 8];
            std::memcpy(s.data() + fsrBase(n), &low, 8);
            std::memcpy(s.data() + fsrBase(n) + 8, &high, 8);
        } else {
            for (int i = 0; i < 16; ++i) s[static_cast<std::size_t>(fsrSlot(n, i))] = constBit(((sum >> i) & 1u) != 0);
        }
        return;
    }
    if (k == 0) return;
    const int size = std::bit_width(static_cast<unsigned>(k < 0 ? -k : k));
    int stop = 16;
    for (int i = size; i < 16; ++i) {
        if (s[static_cast<std::size_t>(fsrSlot(n, i))] == (k > 0 ? kZero : kOne)) {
            stop = i;
            break;
        }
    }
    for (int i = 0; i <= stop && i < 16; ++i) s[static_cast<std::size_t>(fsrSlot(n, i))] = kUnknown;
}

// MOVIW and MOVWI: the access through FSRn, with its pre- or post-change,
// or at FSRn + k.
void indirectMove(const Instruction& in, Bits& s) {
    const CoreModel& m = kEnhancedModel;
    const int n = in.fsr;
    const int indf = n == 0 ? kIndf : kIndf1;
    const bool offset = in.kind() == OperandKind::FsrOffset;
    const int change = offset ? 0 : (in.mode == 0 || in.mode == 2) ? 1 : -1;
    if (!offset && in.mode < 2) addToFsr(s, n, change);
    Bits at = s;
    if (offset) addToFsr(at, n, in.offset);
    if (in.op() == Op::Moviw) {
        setW(s, readFile(at, m, indf));
    } else {
        writeFile(at, m, indf, wByte(s));
        for (int i = 0; i < 16; ++i) at[static_cast<std::size_t>(fsrSlot(n, i))] = s[static_cast<std::size_t>(fsrSlot(n, i))];
        s = at;
    }
    if (!offset && in.mode >= 2) addToFsr(s, n, change);
}

// The enhanced core's own instructions that change tracked registers.
void enhancedStep(const Instruction& in, Bits& s) {
    switch (in.op()) {
    case Op::Movlb:
        writeTracked(s, kEnhancedModel, kBsr, constByte(static_cast<unsigned>(in.offset)));
        break;
    case Op::Movlp:
        writeTracked(s, kEnhancedModel, kPclath, constByte(static_cast<unsigned>(in.offset)));
        break;
    case Op::Addfsr:
        addToFsr(s, in.fsr, in.offset);
        break;
    case Op::Moviw:
    case Op::Movwi:
        indirectMove(in, s);
        break;
    default:
        break;
    }
}

Bits step(const Instruction& in, Bits s, const CoreModel& m, bool powerDownSet = false) {
    const Op op = in.op();
    const Byte w = wByte(s);
    switch (in.kind()) {
    case OperandKind::File:
        writeFile(s, m, in.file, op == Op::Clrf ? constByte(0) : w);
        break;
    case OperandKind::None:
        if (op == Op::Clrw) setW(s, constByte(0));
        // The enhanced core's RETFIE reloads W, BSR, PCLATH and the FSRs from
        // what the last interrupt saved, even where a CALL reached it.
        if (op == Op::Retfie && m.enhanced) s = Bits{};
        break;
    case OperandKind::FileDest:
        if (in.toFile) {
            updateFile(s, m, in, w, powerDownSet);
        } else {
            setW(s, fileResult(in, readFile(s, m, in.file), w));
        }
        break;
    case OperandKind::FileBit:
        if (op == Op::Bcf || op == Op::Bsf) updateFile(s, m, in, w, powerDownSet);
        break;
    case OperandKind::Literal: {
        const Byte k = constByte(in.literal);
        Byte r = unknownByte();
        switch (op) {
        case Op::Movlw:
        case Op::Retlw:
            r = k;
            break;
        case Op::Andlw:
            for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = andBit(w[static_cast<std::size_t>(i)], k[static_cast<std::size_t>(i)]);
            break;
        case Op::Iorlw:
            for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = orBit(w[static_cast<std::size_t>(i)], k[static_cast<std::size_t>(i)]);
            break;
        case Op::Xorlw:
            for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = xorBit(w[static_cast<std::size_t>(i)], k[static_cast<std::size_t>(i)]);
            break;
        case Op::Addlw:
            r = arithmetic(w, k, [](unsigned x, unsigned y) { return x + y; });
            break;
        case Op::Sublw:
            r = arithmetic(w, k, [](unsigned x, unsigned y) { return y - x; });
            break;
        default:
            break;
        }
        setW(s, r);
        break;
    }
    default:
        if (m.enhanced) enhancedStep(in, s);
        break;
    }
    return s;
}

std::uint64_t chunk(const Bits& s, int n) {
    std::uint64_t bytes;
    std::memcpy(&bytes, s.data() + n * 8, 8);
    return bytes;
}

#if !defined(__SSE2__)
// Eight slots at a time: slot values stay below 80h.
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

void putChunk(Bits& s, int n, std::uint64_t bytes) { std::memcpy(s.data() + n * 8, &bytes, 8); }

// 01h in each byte that is not zero, 00h in each that is.
std::uint64_t nonZeroBytes(std::uint64_t x) { return ((((x & kLow7) + kLow7) | x) & kHigh) >> 7; }
#else
// The first Chunks * 8 slots, sixteen at a time (the last eight alone when
// the number of chunks is odd): f(first slot, the slots of a, of b ...).
template <int Chunks, typename F>
void bySixteen(F f) {
    for (int i = 0; i < Chunks * 8; i += 16) f(i, i + 16 <= Chunks * 8);
}

__m128i loadSlots(const Bits& s, int i, bool whole) {
    return whole ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i))
                 : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.data() + i));
}

void storeSlots(Bits& s, int i, bool whole, __m128i v) {
    if (whole) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.data() + i), v);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(s.data() + i), v);
    }
}
#endif

// Only the first `Chunks` eight-slot chunks: the classic core tracks
// nothing beyond slot 31, so its later chunks stay zero.
template <int Chunks>
Bits joinBits(const Bits& a, const Bits& b) {
    Bits j{};
#if defined(__SSE2__)
    bySixteen<Chunks>([&](int i, bool whole) {
        const __m128i x = loadSlots(a, i, whole);
        storeSlots(j, i, whole, _mm_and_si128(x, _mm_cmpeq_epi8(x, loadSlots(b, i, whole))));
    });
#else
    for (int n = 0; n < Chunks; ++n) {
        const std::uint64_t x = chunk(a, n);
        const std::uint64_t differ = nonZeroBytes(x ^ chunk(b, n)) * 0xFF;
        putChunk(j, n, x & ~differ);
    }
#endif
    return j;
}

// Every slot as it was on entry: the summary of a word that changes nothing.
constexpr Bits kCopies = [] {
    Bits copies{};
    for (int i = 0; i < kSlots; ++i) copies[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kCopy + i);
    return copies;
}();

// f after g: what f gives when its entry slots hold what g gives. Many
// slots at a time: a slot f keeps takes g's slot, a known or unknown slot
// stays; only a slot that copies another one is looked up.
template <int Chunks>
Bits compose(const Bits& f, const Bits& g) {
    Bits r{};
#if defined(__SSE2__)
    bySixteen<Chunks>([&](int i, bool whole) {
        const __m128i x = loadSlots(f, i, whole);
        const __m128i copies = _mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(kCopy - 1)));
        const __m128i kept = _mm_cmpeq_epi8(x, loadSlots(kCopies, i, whole));
        storeSlots(r, i, whole, _mm_or_si128(_mm_and_si128(loadSlots(g, i, whole), kept), _mm_andnot_si128(copies, x)));
        // The slots that copy another one, one at a time.
        for (unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(kept, copies))) & (whole ? 0xFFFFu : 0xFFu);
             others != 0; others &= others - 1) {
            const auto k = static_cast<std::size_t>(i + std::countr_zero(others));
            r[k] = g[static_cast<std::size_t>(f[k] - kCopy)];
        }
    });
#else
    for (int n = 0; n < Chunks; ++n) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        const std::uint64_t x = chunk(f, n);
        const std::uint64_t copies = ((x + 0x7D7D7D7D7D7D7D7Dull) & kHigh) >> 7;  // 01h where a slot is kCopy or above
        const std::uint64_t kept = (nonZeroBytes(x ^ chunk(kCopies, n)) ^ kOnes) * 0xFF;
        putChunk(r, n, (chunk(g, n) & kept) | (x & (copies ^ kOnes) * 0xFF));
        // The slots that copy another one, one at a time.
        for (std::uint64_t others = copies & ~kept; others != 0; others &= others - 1) {
            const int byte = std::countr_zero(others) / 8;
            const int i = n * 8 + (std::endian::native == std::endian::little ? byte : 7 - byte);
            r[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(f[static_cast<std::size_t>(i)] - kCopy)];
        }
    }
#endif
    return r;
}

Bits unknownBits() { return Bits{}; }

// The slots that some slot of f copies (as a mask of slot numbers).
template <int Chunks>
std::uint64_t copiedSlots(const Bits& f) {
    std::uint64_t r = 0;
#if defined(__SSE2__)
    bySixteen<Chunks>([&](int i, bool whole) {
        const __m128i x = loadSlots(f, i, whole);
        const __m128i copies = _mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(kCopy - 1)));
        const __m128i kept = _mm_cmpeq_epi8(x, loadSlots(kCopies, i, whole));
        const unsigned lanes = whole ? 0xFFFFu : 0xFFu;
        r |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(kept)) & lanes} << i;
        // The slots that copy another one, one at a time.
        for (unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(kept, copies))) & lanes; others != 0;
             others &= others - 1) {
            r |= std::uint64_t{1} << (f[static_cast<std::size_t>(i + std::countr_zero(others))] - kCopy);
        }
    });
#else
    for (int i = 0; i < Chunks * 8; ++i) {
        const std::uint8_t x = f[static_cast<std::size_t>(i)];
        if (x >= kCopy) r |= std::uint64_t{1} << (x - kCopy);
    }
#endif
    return r;
}

// Every slot as it was on entry, except those the state knows for sure (a
// state of known bits: slots hold 0, 1 or 2).
template <int Chunks>
Bits entryBits(const Bits& known) {
    Bits r{};
#if defined(__SSE2__)
    bySixteen<Chunks>([&](int i, bool whole) {
        const __m128i x = loadSlots(known, i, whole);
        const __m128i unknown = _mm_cmpeq_epi8(x, _mm_setzero_si128());
        storeSlots(r, i, whole, _mm_or_si128(x, _mm_and_si128(unknown, loadSlots(kCopies, i, whole))));
    });
#else
    for (int n = 0; n < Chunks; ++n) {
        const std::uint64_t x = chunk(known, n);
        const std::uint64_t set = nonZeroBytes(x) * 0xFF;
        putChunk(r, n, (x & set) | (chunk(kCopies, n) & ~set));
    }
#endif
    return r;
}


// A state of known bits (no slot copies another: slots hold 0, 1 or 2),
// one bit a slot: what the analysis keeps of each word.
struct Packed {
    std::uint64_t known = 0;  // the slot holds 0 or 1
    std::uint64_t ones = 0;   // the slot holds 1
    friend bool operator==(const Packed&, const Packed&) = default;
};

template <int Chunks>
Packed pack(const Bits& s) {
    Packed p;
#if defined(__SSE2__)
    // Sixteen slots at a time (eight for the last of an odd number of chunks).
    const __m128i unknown = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(static_cast<char>(kOne));
    for (int i = 0; i < Chunks * 8; i += 16) {
        const __m128i bytes = i + 16 <= Chunks * 8 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i))
                                                   : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.data() + i));
        p.known |= static_cast<std::uint64_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, unknown)) & 0xFFFF) << i;
        p.ones |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, one))) << i;
    }
#else
    // The low bit of each of eight bytes, as one byte (bit i from byte i).
    const auto lowBits = [](std::uint64_t bytes) {
        return static_cast<std::uint32_t>(((bytes & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56);
    };
    for (int chunk = 0; chunk < Chunks; ++chunk) {
        std::uint64_t bytes = 0;  // slot i of the chunk in byte i
        for (int i = 7; i >= 0; --i) bytes = bytes << 8 | s[static_cast<std::size_t>(chunk * 8 + i)];
        p.known |= std::uint64_t{lowBits(bytes | bytes >> 1)} << (chunk * 8);  // kZero (1) or kOne (2)
        p.ones |= std::uint64_t{lowBits(bytes >> 1)} << (chunk * 8);           // kOne
    }
#endif
    return p;
}

// What both states know alike.
Packed joinPacked(const Packed& a, const Packed& b) {
    const std::uint64_t known = a.known & b.known & ~(a.ones ^ b.ones);
    return {known, a.ones & known};
}

template <int Chunks>
Bits unpack(const Packed& p) {
    Bits s{};
    for (int chunk = 0; chunk < Chunks; ++chunk) {
        // kZero (1) where known, plus one more where the bit is 1: kOne (2).
        const std::uint64_t bytes = kSpread[(p.known >> (chunk * 8)) & 0xFF] + kSpread[(p.ones >> (chunk * 8)) & 0xFF];
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(s.data() + chunk * 8, &bytes, 8);
        } else {
            for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(chunk * 8 + i)] = static_cast<std::uint8_t>(bytes >> (i * 8));
        }
    }
    return s;
}

FlowState toFlowState(const Packed& p, bool reached) {
    const std::uint64_t known = p.known, value = p.ones;
    // Each field's known bits and value side by side, as FlowState holds
    // them after `reached`: eight fields, sixteen bytes in two words.
    const auto pair = [&](int slot, std::uint64_t mask, int shift) {
        return ((known >> slot) & mask) << shift | ((value >> slot) & mask) << (shift + 8);
    };
    static_assert(sizeof(FlowState) == 17 && offsetof(FlowState, statusKnown) == 1 && offsetof(FlowState, status) == 2 &&
                  offsetof(FlowState, pclathKnown) == 3 && offsetof(FlowState, pclath) == 4 && offsetof(FlowState, wKnown) == 5 &&
                  offsetof(FlowState, w) == 6 && offsetof(FlowState, fsrKnown) == 7 && offsetof(FlowState, fsr) == 8 &&
                  offsetof(FlowState, bsrKnown) == 9 && offsetof(FlowState, bsr) == 10 && offsetof(FlowState, fsr0hKnown) == 11 &&
                  offsetof(FlowState, fsr0h) == 12 && offsetof(FlowState, fsr1lKnown) == 13 && offsetof(FlowState, fsr1l) == 14 &&
                  offsetof(FlowState, fsr1hKnown) == 15 && offsetof(FlowState, fsr1h) == 16);
    const std::uint64_t low = pair(kSlotStatus, 7, 5) | pair(kSlotPclath, 0x7F, 16) | pair(kSlotW, 0xFF, 32) | pair(kSlotFsr, 0xFF, 48);
    const std::uint64_t high = pair(kSlotBsr, 0x3F, 0) | pair(kSlotFsr0h, 0xFF, 16) | pair(kSlotFsr1l, 0xFF, 32) | pair(kSlotFsr1h, 0xFF, 48);
    FlowState f;
    f.reached = reached;
    auto* bytes = reinterpret_cast<unsigned char*>(&f);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes + 1, &low, 8);
        std::memcpy(bytes + 9, &high, 8);
    } else {
        for (int i = 0; i < 8; ++i) {
            bytes[1 + i] = static_cast<unsigned char>(low >> (8 * i));
            bytes[9 + i] = static_cast<unsigned char>(high >> (8 * i));
        }
    }
    return f;
}

FlowState toFlowState(const Bits& s, bool reached) { return toFlowState(pack<kSlots / 8>(s), reached); }

// A field of a packed state: its known bits and their values.
void fieldOf(const Packed& p, int slot, int count, std::uint8_t& known, std::uint8_t& value) {
    const std::uint64_t mask = (std::uint64_t{1} << count) - 1;
    known = static_cast<std::uint8_t>((p.known >> slot) & mask);
    value = static_cast<std::uint8_t>((p.ones >> slot) & mask);
}

// W as a number when all its bits are known.
bool wValueOf(const Packed& p, unsigned& value) {
    std::uint8_t known = 0, ones = 0;
    fieldOf(p, kSlotW, 8, known, ones);
    value = ones;
    return known == 0xFF;
}

// What most words do to the tracked slots: set some to constants, keep
// some, make the rest unknown. The words whose registers are not tracked
// are like that; the others go through `step`.
struct Transfer {
    std::uint64_t set = 0;        // slots set to a constant
    std::uint64_t ones = 0;       // ... to 1
    std::uint64_t keep = ~0ull;   // slots that keep their value
};

constexpr std::uint64_t fieldMask(int slot, int count) { return ((std::uint64_t{1} << count) - 1) << slot; }

void setField(Transfer& t, int slot, int count, unsigned value) {
    const std::uint64_t mask = fieldMask(slot, count);
    t.set |= mask;
    t.keep &= ~mask;
    t.ones = (t.ones & ~mask) | ((std::uint64_t{value} << slot) & mask);
}

void forgetField(Transfer& t, int slot, int count) {
    const std::uint64_t mask = fieldMask(slot, count);
    t.set &= ~mask;
    t.ones &= ~mask;
    t.keep &= ~mask;
}

// Whether a word's Transfer depends on the state it is worked out from:
// only ADDLW and SUBLW look at it (at W's value).
bool transferReadsState(Op op) { return op == Op::Addlw || op == Op::Sublw; }

// The word's effect as a Transfer from state s, when it is that simple
// (what `step` would give); false for the others. Only the words
// transferReadsState names look at s.
bool simpleTransfer(const Instruction& in, const Packed& s, const CoreModel& m, Transfer& t) {
    const auto plain = [&](int file) { return !isIndf(m, file) && trackedOf(m, file) == nullptr; };
    const Op op = in.op();
    switch (in.kind()) {
    case OperandKind::File:
        if (plain(in.file)) return true;
        if (op != Op::Clrf || isIndf(m, in.file)) return false;
        setField(t, trackedOf(m, in.file)->slot, trackedOf(m, in.file)->count, 0);
        return true;
    case OperandKind::FileBit: {
        if (plain(in.file) || op == Op::Btfsc || op == Op::Btfss) return true;
        if (isIndf(m, in.file)) return false;
        const Tracked& r = *trackedOf(m, in.file);
        if (in.bit >= r.first && in.bit < r.first + r.count) setField(t, r.slot + in.bit - r.first, 1, op == Op::Bsf ? 1 : 0);
        return true;
    }
    case OperandKind::FileDest:
        if (!plain(in.file)) return false;
        if (in.toFile) return true;
        // Of an unknown register these still give some bits of W.
        if (op == Op::Andwf || op == Op::Iorwf || op == Op::Lslf || op == Op::Lsrf) return false;
        forgetField(t, kSlotW, 8);
        return true;
    case OperandKind::None:
        if (op == Op::Clrw) setField(t, kSlotW, 8, 0);
        if (op == Op::Retfie && m.enhanced) t.keep = 0;
        return true;
    case OperandKind::Literal: {
        const unsigned k = in.literal;
        const std::uint64_t ones = std::uint64_t{k} << kSlotW;
        const std::uint64_t zeros = std::uint64_t{~k & 0xFFu} << kSlotW;
        switch (op) {
        case Op::Movlw:
        case Op::Retlw:
            setField(t, kSlotW, 8, k);
            break;
        case Op::Andlw:  // a 0 in k clears W's bit, a 1 keeps it
            t.set |= zeros;
            t.keep &= ~zeros;
            break;
        case Op::Iorlw:  // a 1 in k sets W's bit, a 0 keeps it
            t.set |= ones;
            t.ones |= ones;
            t.keep &= ~ones;
            break;
        case Op::Addlw:
        case Op::Sublw: {
            unsigned w = 0;
            if (wValueOf(s, w)) {
                setField(t, kSlotW, 8, (op == Op::Addlw ? w + k : k - w) & 0xFFu);
            } else {
                forgetField(t, kSlotW, 8);
            }
            break;
        }
        case Op::Xorlw:
            return false;
        default:
            forgetField(t, kSlotW, 8);
            break;
        }
        return true;
    }
    case OperandKind::Bank:
        if (m.enhanced) setField(t, kSlotBsr, 5, static_cast<unsigned>(in.offset));
        return true;
    case OperandKind::Page:
        if (m.enhanced) setField(t, kSlotPclath, 7, static_cast<unsigned>(in.offset));
        return true;
    case OperandKind::FsrIncrement:
    case OperandKind::FsrOffset:
    case OperandKind::FsrLiteral:
        return !m.enhanced;
    default:
        return true;
    }
}

Packed applyTransfer(const Transfer& t, const Packed& s) { return {(s.known & t.keep) | t.set, (s.ones & t.keep) | t.ones}; }

// The word's own effect as a function of its entry state (what `step` gives
// from `entryBits`): a kept slot the state knows is that constant, one it
// does not know is a copy of itself.
template <int Chunks>
std::array<std::uint64_t, Chunks> transferBytes(const Transfer& t, const Packed& s) {
    const std::uint64_t known = t.set | (t.keep & s.known);
    const std::uint64_t ones = t.ones | (t.keep & s.ones);
    const std::uint64_t copies = t.keep & ~s.known;
    std::array<std::uint64_t, Chunks> r;
    if constexpr (std::endian::native == std::endian::little) {
        for (int n = 0; n < Chunks; ++n) {
            r[static_cast<std::size_t>(n)] = kSpread[(known >> (n * 8)) & 0xFF] + kSpread[(ones >> (n * 8)) & 0xFF] +
                                             (chunk(kCopies, n) & kSpread[(copies >> (n * 8)) & 0xFF] * 0xFF);
        }
    } else {
        Bits bits = unpack<Chunks>({known, ones});
        for (int i = 0; i < Chunks * 8; ++i) {
            if (((copies >> i) & 1u) != 0) bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kCopy + i);
        }
        std::memcpy(r.data(), bits.data(), sizeof r);
    }
    return r;
}

void fromMaskValue(Bits& s, int first, int count, int shift, std::uint8_t known, std::uint8_t value) {
    for (int i = 0; i < count; ++i) {
        const unsigned bit = 1u << (i + shift);
        s[static_cast<std::size_t>(first + i)] = (known & bit) == 0 ? kUnknown : constBit((value & bit) != 0);
    }
}

Bits fromFlowState(const FlowState& f) {
    Bits s{};
    fromMaskValue(s, kSlotStatus, 3, 5, f.statusKnown, f.status);
    fromMaskValue(s, kSlotPclath, 7, 0, f.pclathKnown, f.pclath);
    fromMaskValue(s, kSlotW, 8, 0, f.wKnown, f.w);
    fromMaskValue(s, kSlotBsr, 6, 0, f.bsrKnown, f.bsr);
    fromMaskValue(s, kSlotFsr, 8, 0, f.fsrKnown, f.fsr);
    fromMaskValue(s, kSlotFsr0h, 8, 0, f.fsr0hKnown, f.fsr0h);
    fromMaskValue(s, kSlotFsr1l, 8, 0, f.fsr1lKnown, f.fsr1l);
    fromMaskValue(s, kSlotFsr1h, 8, 0, f.fsr1hKnown, f.fsr1h);
    return s;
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

bool isSkip(Op op) { return op == Op::Btfsc || op == Op::Btfss || op == Op::Decfsz || op == Op::Incfsz; }

bool isReturn(Op op) { return op == Op::Return || op == Op::Retlw || op == Op::Retfie; }

// A word whose target the analysis works out (and labels).
bool isBranch(Op op) { return op == Op::Goto || op == Op::Call || op == Op::Bra || op == Op::Callw; }

// How the program goes on from one word: to the next word (and, after a
// skip, the one after), to a GOTO's target or a CALL's callee, to a table's
// entries (the word's tableFirst and tableCount).
struct Flow {
    int target = -1;            // a GOTO's target or a CALL's callee in the file
    std::uint8_t nextCount = 0;  // falls to a + 1 (and a + 2)
    bool call = false;
    bool escapes = false;       // leaves what the analysis can follow (unknown target, no table, off the file)
    bool returns = false;

    int jump() const { return call ? -1 : target; }
    int callee() const { return call ? target : -1; }
    friend bool operator==(const Flow&, const Flow&) = default;
};

// How a word's effect is found: by `step` (None), as a Transfer worked out
// once (Fixed, in the Analyser's transfers_), or as a Transfer worked out
// from the state (FromState: transferReadsState).
enum class TransferKind : std::uint8_t { None, Fixed, FromState };

// What the analysis keeps of each word while it runs, in one place, and
// small: the memory a run touches is much of its time.
struct Node {
    Packed state;  // on entry
    Packed after;  // after the word's own effect
    Flow flow;
    int predHead = -1;
    int seed = -1;  // its entry state in seeds_ (the vectors, runs of unreached words)
    std::uint8_t updates = 0;
    std::uint8_t seen = 0;
    std::uint8_t queued = 0;
    std::uint8_t valid = 0;    // a word of code: set, and not data
    std::uint8_t reached = 0;  // a path from a vector reaches it
    TransferKind transfer = TransferKind::None;
};

// A word's summary (from it to its routine's return, as a function of its
// entry state: the core's slots only), and the CALLs that reach it: only
// the backward steps and the return points look here.
template <int Chunks>
struct Summary {
    std::array<std::uint64_t, Chunks> bits;
    int callerHead = -1;
    std::uint8_t updates = 0;
    std::uint8_t summarised = 0;
};

// One entry of a list kept in a shared vector: a word, and the index of the
// next entry (-1 at the end).
struct Link {
    int from;
    int next;
};

template <int Chunks>
class Analyser {
public:
    Analyser(const Firmware& firmware, const Part& part, bool damaged, const AnalysisHints& hints)
        : part_(part), model_(part.enhanced() ? kEnhancedModel : kClassicModel), damaged_(damaged), hints_(hints) {
        analysis_.part = &part;
        n_ = part.programWords;
        analysis_.words.resize(static_cast<std::size_t>(n_));
        for (int a = 0; a < n_; ++a) {
            AnalysedWord& w = word(a);
            w.in.row = &kOpcodeRows[0];  // what an unset word decodes as, should anyone ask
            // A firmware may hold fewer words than the part (one read for a
            // smaller memory): the rest are unset.
            if (static_cast<std::size_t>(a) >= firmware.program.size()) continue;
            const FirmwareCell& cell = firmware.program[static_cast<std::size_t>(a)];
            w.set = cell.isSet();
            if (!w.set) continue;
            w.word = static_cast<std::uint16_t>(cell.value & kMaxWordValue);
            w.in = decodeInstruction(w.word, part.core);
            if (part.enhanced() && w.word == kErasedWord) {
                w.erased = true;  // MOVWI -1[FSR1] to the chip, but an erased cell to whoever reads the file
                w.in = instructionOf(kErasedRow, w.word);
            }
            if (w.in.op() == Op::Retfie) interrupts_ = true;
            if (w.in.op() == Op::Sleep) noSleep_ = false;
        }
        for (const auto& [first, last] : hints_.data) {
            for (int a = std::max(first, 0); a <= std::min(last, n_ - 1); ++a) {
                word(a).data = word(a).set;
                if (word(a).set) word(a).in = instructionOf(kOpcodeRows[1], word(a).word);  // no instruction
            }
        }
        nodes_.resize(static_cast<std::size_t>(n_));
        summaries_.resize(static_cast<std::size_t>(n_));
        transfers_.resize(static_cast<std::size_t>(n_));
        forward_.words.resize(static_cast<std::size_t>(n_));
        backward_.words.resize(static_cast<std::size_t>(n_));
        for (int a = 0; a < n_; ++a) {
            Node& n = node(a);
            const AnalysedWord& w = word(a);
            n.valid = w.set && !w.data;
            // Most words' Transfer is the same from every state: worked out once.
            if (!n.valid || w.erased) continue;
            if (transferReadsState(w.in.op())) {
                n.transfer = TransferKind::FromState;
            } else if (simpleTransfer(w.in, Packed{}, model_, transfers_[static_cast<std::size_t>(a)])) {
                n.transfer = TransferKind::Fixed;
            }
        }
        // About one edge a word: reserved, so that growing does not copy them.
        edges_.reserve(static_cast<std::size_t>(n_));
        if (damaged_) noSleep_ = false;  // a word lost may have been SLEEP
        const int pageMask = (n_ - 1) >> 8;
        neededPageBits_ = static_cast<std::uint8_t>(pageMask & (part.enhanced() ? kEnhancedPageBits : kPageBits));
        pclathBits_ = part.enhanced() ? kEnhancedPclathBits : kPclathBits;
    }

    Analysis run() {
        Bits reset = unknownBits();
        if (model_.enhanced) {
            for (int i = 0; i < 6; ++i) reset[static_cast<std::size_t>(kSlotBsr + i)] = kZero;  // bank 0
        } else {
            for (int i = 0; i < 3; ++i) reset[static_cast<std::size_t>(kSlotStatus + i)] = kZero;  // IRP, RP1, RP0 clear
        }
        for (int i = 0; i < std::popcount(pclathBits_); ++i) reset[static_cast<std::size_t>(kSlotPclath + i)] = kZero;  // PCLATH clear
        if (valid(kResetVector)) {
            seed(kResetVector, pack<chunks_>(reset));
        } else if (!damaged_) {
            // Unset words are erased (3FFFh, ADDLW 0FFh): the core runs
            // through them into the first code, W no longer known.
            const int first = firstSetFrom(kResetVector);
            if (first >= 0) {
                for (int i = 0; i < 8; ++i) reset[static_cast<std::size_t>(kSlotW + i)] = kUnknown;
                word(first).afterErased = true;
                seed(first, pack<chunks_>(reset));
            }
        }
        drain();
        for (const int entry : hints_.entries) seed(entry, Packed{});
        drain();
        // The interrupt vector is an entry only when an interrupt can happen.
        if (!interrupts_) interrupts_ = canSetGie();
        if (interrupts_) {
            const int entry = valid(kInterruptVector) ? kInterruptVector
                              : damaged_                ? -1
                                                        : firstSetFrom(kInterruptVector);
            if (entry >= 0) {
                // An interrupt comes before any word of the main flow, and
                // the handler is taken to restore what it changes: on entry,
                // what every reached word agrees on.
                // The enhanced core saves and restores W, STATUS, BSR,
                // PCLATH and the FSRs itself: its handler starts from nothing known.
                bool any = false;
                Packed agreed;
                for (int a = 0; a < n_ && !model_.enhanced; ++a) {
                    if (!seen(a)) continue;
                    agreed = any ? joinPacked(agreed, node(a).state) : node(a).state;
                    any = true;
                }
                interruptEntry_ = entry;
                seed(entry, agreed);
                drain();
            }
        }
        readUnreached();
        finish();
        return std::move(analysis_);
    }

private:
    AnalysedWord& word(int a) { return analysis_.words[static_cast<std::size_t>(a)]; }
    Node& node(int a) { return nodes_[static_cast<std::size_t>(a)]; }
    const Node& node(int a) const { return nodes_[static_cast<std::size_t>(a)]; }
    Summary<Chunks>& summaryNode(int a) { return summaries_[static_cast<std::size_t>(a)]; }
    const Summary<Chunks>& summaryNode(int a) const { return summaries_[static_cast<std::size_t>(a)]; }
    Bits state(int a) const { return unpack<chunks_>(node(a).state); }
    static Bits load(const std::array<std::uint64_t, Chunks>& from) {
        Bits s{};
        std::memcpy(s.data(), from.data(), sizeof from);
        return s;
    }
    static void store(std::array<std::uint64_t, Chunks>& to, const Bits& s) { std::memcpy(to.data(), s.data(), sizeof to); }
    Bits summary(int a) const { return load(summaryNode(a).bits); }
    // The state after word a's own effect, from state s on entry. An erased
    // word is listed as no instruction, but the chip runs it as MOVWI -1[FSR1].
    Bits stepAt(int a, const Bits& s) const {
        const AnalysedWord& w = analysis_.words[static_cast<std::size_t>(a)];
        const bool powerDownSet = noSleep_ && node(a).reached;
        return step(w.erased ? erasedMove_ : w.in, s, model_, powerDownSet);
    }
    // Word a's state after it, from state s on entry; `simple` when its
    // effect is the Transfer `t`.
    Packed after(int a, const Packed& s, Transfer& t, bool& simple) const {
        simple = transferOf(a, s, t);
        return simple ? applyTransfer(t, s) : pack<chunks_>(stepAt(a, unpack<chunks_>(s)));
    }
    // Word a's effect as a Transfer from state s, when it is that simple.
    bool transferOf(int a, const Packed& s, Transfer& t) const {
        switch (node(a).transfer) {
        case TransferKind::Fixed:
            t = transfers_[static_cast<std::size_t>(a)];
            return true;
        case TransferKind::FromState:
            return simpleTransfer(analysis_.words[static_cast<std::size_t>(a)].in, s, model_, t);
        case TransferKind::None:
            break;
        }
        return false;
    }
    // Word a's own effect as a function of its entry state, in its state now.
    Bits own(int a) const {
        const Packed& s = node(a).state;
        Transfer t;
        if (transferOf(a, s, t)) return load(transferBytes<Chunks>(t, s));
        Bits r = stepAt(a, entryBits<chunks_>(unpack<chunks_>(s)));
        std::fill(r.begin() + Chunks * 8, r.end(), std::uint8_t{0});  // the core's slots only
        return r;
    }
    bool returns(int a) const { return summaryNode(a).summarised != 0; }
    bool seen(int a) const { return node(a).seen != 0; }
    bool valid(int a) const {
        return a >= 0 && a < n_ && node(a).valid != 0;
    }

    int firstSetFrom(int a) const {
        for (; a < n_; ++a) {
            if (valid(a)) return a;
        }
        return -1;
    }

    void drain() {
        // The state forward first; the summaries when it has settled, latest
        // word first, so that most words are seen once each way.
        while (!forward_.empty() || !backward_.empty()) {
            const bool backward = forward_.empty();
            const int a = (backward ? backward_ : forward_).pop();
            node(a).queued &= static_cast<std::uint8_t>(~(backward ? 2 : 1));
            if (backward) {
                backwardStep(a);
            } else {
                forwardStep(a);
            }
        }
    }

    void push(int a, bool backward) {
        const std::uint8_t flag = backward ? 2 : 1;
        std::uint8_t& q = node(a).queued;
        if ((q & flag) != 0) return;
        q = static_cast<std::uint8_t>(q | flag);
        (backward ? backward_ : forward_).push(a);
    }

    // An entry (the vectors, or a run of unreached words) with its state.
    void seed(int b, const Packed& s) {
        if (!valid(b)) return;
        int& index = node(b).seed;
        if (index < 0) {
            index = static_cast<int>(seeds_.size());
            seeds_.push_back(s);
        } else {
            seeds_[static_cast<std::size_t>(index)] = s;
        }
        push(b, false);
    }

    // Adds a to the list that starts at `head` in `links`, unless it is there.
    static void link(std::vector<Link>& links, int& head, int a) {
        for (int e = head; e >= 0; e = links[static_cast<std::size_t>(e)].next) {
            if (links[static_cast<std::size_t>(e)].from == a) return;
        }
        links.push_back({a, head});
        head = static_cast<int>(links.size()) - 1;
    }

    void addEdge(int a, int b) {
        if (valid(b)) link(edges_, node(b).predHead, a);
    }

    void addCaller(int a, int callee) { link(callers_, summaryNode(callee).callerHead, a); }

    // PCLATH<4:0> (<6:0> on the enhanced core) as far as known: the bits in `known`.
    static void pclathOf(const Packed& s, std::uint8_t& known, std::uint8_t& value) { fieldOf(s, kSlotPclath, 7, known, value); }

    // The CALL, GOTO, BRA or CALLW target of word a in its current state.
    void resolveTarget(int a) {
        AnalysedWord& w = word(a);
        const int offset = w.in.address;
        std::uint8_t known = 0, pclath = 0;
        if (seen(a)) pclathOf(node(a).state, known, pclath);
        w.candidateCount = 0;
        if (w.in.op() == Op::Bra) {
            w.targetKnowledge = TargetKnowledge::Known;
            w.target = braTarget(a, w.in);
            return;
        }
        if (w.in.op() == Op::Callw) {
            // PCLATH<6:0> and W make the whole address.
            unsigned wValue = 0;
            const bool all = seen(a) && (known & pclathBits_) == pclathBits_ && wValueOf(node(a).state, wValue);
            w.targetKnowledge = all ? TargetKnowledge::Known : TargetKnowledge::Unknown;
            w.target = all ? static_cast<int>(((pclath << 8) | wValue) & static_cast<unsigned>(n_ - 1)) : -1;
            return;
        }
        if ((known & neededPageBits_) == neededPageBits_) {
            w.targetKnowledge = TargetKnowledge::Known;
            w.target = (((pclath & neededPageBits_) << 8) | offset) & (n_ - 1);
            return;
        }
        int withCode = 0;
        int found = -1;
        for (int page = 0; page < (model_.enhanced ? 16 : 4); ++page) {
            const int bits = (page << 3) & neededPageBits_;
            if (bits != (page << 3)) continue;  // a page bit the part has no memory for
            if (((bits ^ pclath) & known & neededPageBits_) != 0) continue;
            const int candidate = ((bits << 8) | offset) & (n_ - 1);
            if (w.candidateCount < static_cast<int>(w.candidates.size())) {
                w.candidates[static_cast<std::size_t>(w.candidateCount)] = candidate;
            }
            ++w.candidateCount;
            if (valid(candidate)) {
                ++withCode;
                found = candidate;
            }
        }
        if (w.candidateCount > static_cast<int>(w.candidates.size())) w.candidateCount = 0;  // too many to list
        if (withCode == 1) {
            w.targetKnowledge = TargetKnowledge::OnlyCode;
            w.target = found;
        } else {
            w.targetKnowledge = TargetKnowledge::Unknown;
            w.target = -1;
        }
    }

    // Does the word at b set PCLATH on its own (BCF/BSF PCLATH, MOVWF PCLATH, MOVLP)?
    bool setsPclath(int b) {
        const Instruction& in = word(b).in;
        return in.op() == Op::Movlp ||
               (in.file == kPclath && (in.op() == Op::Bcf || in.op() == Op::Bsf || in.op() == Op::Movwf));
    }

    // The length of the table entry at b: a RETLW, a GOTO (or BRA), or a long
    // jump (BCF/BSF PCLATH, MOVLP, or MOVLW + MOVWF PCLATH, then GOTO); 0 for none.
    int entryLength(int b, Op kind) {
        if (!valid(b)) return 0;
        const Op op = word(b).in.op();
        if (kind == Op::Retlw) return op == Op::Retlw ? 1 : 0;
        int c = b;
        for (int i = 0; i < 4 && valid(c); ++i) {
            const Op here = word(c).in.op();
            if (here == Op::Goto || (here == Op::Bra && c == b)) return c - b + 1;
            if (here == Op::Movlw && valid(c + 1) && word(c + 1).in.op() == Op::Movwf && word(c + 1).in.file == kPclath) {
                c += 2;
            } else if ((here == Op::Bcf || here == Op::Bsf || here == Op::Movlp) && setsPclath(c)) {
                ++c;
            } else {
                return 0;
            }
        }
        return 0;
    }

    // The table a computed jump at a reaches in state s, if any: its first
    // word, its words, and its entries (through `entry`, each the first
    // word of one entry).
    template <typename Entry>
    void findTable(int a, const Packed& s, Entry entry) {
        AnalysedWord& w = word(a);
        std::uint8_t known = 0, pclath = 0;
        pclathOf(s, known, pclath);
        // The block PCL's write lands in: PCLATH<4:0> when known, else this
        // word's. BRW adds W to the next word's address, carry and all.
        const bool relative = w.in.op() == Op::Brw;
        int first = a + 1;
        if (!relative && (known & pclathBits_) == pclathBits_) {
            const int block = (pclath << 8) & (n_ - 1);
            const Op op = w.in.op();
            int low = -1;
            unsigned wValue = 0;
            if (op == Op::Addwf && w.in.file == kPcl) {
                low = (a + 1) & 0xFF;  // PCL reads as the next word's address; W adds from there
            } else if (op == Op::Movwf && wValueOf(s, wValue)) {
                low = static_cast<int>(wValue);
            }
            if (low < 0) return;
            first = block | low;
        }
        if (!valid(first)) return;
        const Op kind = word(first).in.op() == Op::Retlw ? Op::Retlw : Op::Goto;
        const int end = relative ? first + 0x100 : (first | 0xFF) + 1;  // PCL's write does not carry into PCLATH
        int b = first;
        while (b < end) {
            const int length = entryLength(b, kind);
            if (length == 0 || b + length > end) break;
            entry(b, length);
            b += length;
        }
        if (b == first) return;
        w.tableFirst = first;
        w.tableCount = b - first;
        w.tableCut = !relative && b == end && b < n_ && entryLength(b, kind) > 0;
    }

    // How the program goes on from word a, entered in state s.
    Flow flowOf(int a, const Packed& s) {
        AnalysedWord& w = word(a);
        Flow flow;
        const Op op = w.in.op();
        if (isBranch(op)) resolveTarget(a);
        const bool known = w.targetKnowledge == TargetKnowledge::Known;
        const int file = writesFile(w.in) ? fileOf(s, w.in.file) : -1;
        if (isReturn(op)) {
            flow.returns = true;
        } else if (op == Op::Reset) {
            // starts the program again: nothing follows on this path
        } else if (op == Op::Goto || op == Op::Bra) {
            if (known && valid(w.target)) {
                flow.target = w.target;
            } else {
                flow.escapes = true;
            }
        } else if (file == kPcl || op == Op::Brw) {
            w.computedJump = true;
            w.tableFirst = -1;
            w.tableCount = 0;
            findTable(a, s, [&](int b, int length) {
                for (int i = 0; i < length; ++i) word(b + i).tableEntry = true;
            });
            if (w.tableCount == 0) flow.escapes = true;
        } else {
            flow.nextCount = isSkip(op) ? 2 : 1;
            if (op == Op::Call || op == Op::Callw) {
                flow.call = true;
                flow.target = known && valid(w.target) ? w.target : -1;
            }
        }
        return flow;
    }

    // Does the word go on alike from every state? Only a branch, and a write
    // of PCL (perhaps through INDF), go where the state says.
    bool flowFixed(const Instruction& in) const {
        if (isBranch(in.op()) || in.op() == Op::Brw) return false;
        return !writesFile(in) || (in.file != kPcl && !isIndf(model_, in.file));
    }

    // The entry words of the table the computed jump at a reaches: one per entry.
    template <typename F>
    void forEachEntry(int a, F f) {
        const AnalysedWord& jump = word(a);
        const Op kind = word(jump.tableFirst).in.op() == Op::Retlw ? Op::Retlw : Op::Goto;
        for (int b = jump.tableFirst; b < jump.tableFirst + jump.tableCount;) {
            const int length = entryLength(b, kind);
            if (length == 0) break;
            f(b);
            b += length;
        }
    }

    // A bit test on a tracked register: on the way it takes (`skipped` or
    // not) the bit is known; false when the state rules that way out.
    bool testedBit(int p, bool skipped, Packed& s) {
        const Instruction& in = word(p).in;
        if (in.op() != Op::Btfsc && in.op() != Op::Btfss) return true;
        const Tracked* t = trackedOf(model_, fileOf(s, in.file));
        if (t == nullptr || in.bit < t->first || in.bit >= t->first + t->count) return true;
        const std::uint64_t bit = std::uint64_t{1} << (t->slot + in.bit - t->first);
        // BTFSS skips when the bit is set, BTFSC when it is clear.
        const bool one = (in.op() == Op::Btfss) == skipped;
        if ((s.known & bit) != 0) return ((s.ones & bit) != 0) == one;
        s.known |= bit;
        if (one) s.ones |= bit;
        return true;
    }

    // The register a file operand reaches in state s (see effectiveFile).
    int fileOf(const Packed& s, int file) const {
        return isIndf(model_, file) ? effectiveFile(unpack<chunks_>(s), model_, file) : file;
    }

    // What word p passes on to word b along the flow, if anything.
    bool contribution(int p, int b, Packed& out) {
        const Flow& flow = node(p).flow;
        const Packed after = node(p).after;
        bool any = false;
        auto add = [&](const Packed& s) {
            out = any ? joinPacked(out, s) : s;
            any = true;
        };
        for (int i = 0; i < flow.nextCount; ++i) {
            if (p + 1 + i != b) continue;
            if (!flow.call) {
                Packed refined = after;
                if (testedBit(p, i == 1, refined)) add(refined);
            } else if (flow.target < 0) {
                add(Packed{});  // a routine the analysis cannot follow
            } else if (returns(flow.target)) {
                add(pack<chunks_>(compose<chunks_>(summary(flow.target), unpack<chunks_>(after))));
            }
        }
        if (flow.target == b) add(after);
        const AnalysedWord& jump = word(p);
        if (jump.tableCount > 0 && b >= jump.tableFirst && b < jump.tableFirst + jump.tableCount) {
            const Op before = b == jump.tableFirst ? Op::Goto : word(b - 1).in.op();
            if (before == Op::Goto || before == Op::Retlw || before == Op::Bra) add(after);  // where an entry begins
        }
        return any;
    }

    // The state on entry to word a from its entry state and every word that
    // flows into it; false when none has anything to pass on.
    bool entryState(int a, Packed& s) {
        const Node& n = node(a);
        // Most words have one way in: from the word before, which goes on to
        // no other word. Its state after is the state here.
        if (n.seed < 0 && n.predHead >= 0 && a > 0) {
            const Link& only = edges_[static_cast<std::size_t>(n.predHead)];
            const Node& p = node(a - 1);
            if (only.next < 0 && only.from == a - 1 && p.flow.nextCount == 1 && !p.flow.call && p.flow.target != a &&
                word(a - 1).tableCount == 0) {
                if (p.seen == 0 || (p.reached != 0) == shadow_) return false;
                s = p.after;
                return true;
            }
        }
        bool any = n.seed >= 0;
        s = any ? seeds_[static_cast<std::size_t>(n.seed)] : Packed{};
        Packed c;
        for (int e = n.predHead; e >= 0; e = edges_[static_cast<std::size_t>(e)].next) {
            const int p = edges_[static_cast<std::size_t>(e)].from;
            if (!seen(p) || (node(p).reached != 0) == shadow_) continue;
            if (!contribution(p, a, c)) continue;
            s = any ? joinPacked(s, c) : c;
            any = true;
        }
        return any;
    }

    // Recomputes the state on entry to a; when it changed, passes it on.
    void forwardStep(int a) {
        const auto i = static_cast<std::size_t>(a);
        Packed s;
        if (!entryState(a, s)) return;
        const bool again = seen(a);
        if (again) {
            // Recomputed, so that a routine's summary seen early does not
            // stay in a return point; after many changes only joined, so
            // that it settles.
            if (nodes_[i].updates > kRecomputeLimit) s = joinPacked(nodes_[i].state, s);
            if (s == nodes_[i].state) return;
            if (nodes_[i].updates <= kRecomputeLimit) ++nodes_[i].updates;
        } else {
            nodes_[i].seen = 1;
            if (!shadow_) nodes_[i].reached = 1;
        }
        const Packed before = nodes_[i].state;
        const Flow flowBefore = nodes_[i].flow;
        const int tableBefore = word(a).tableFirst, countBefore = word(a).tableCount;
        nodes_[i].state = s;
        Transfer t;
        bool simple = false;
        nodes_[i].after = after(a, s, t, simple);
        if (word(a).in.op() == Op::Moviw) noteProgramRead(a, s);
        if (again && flowFixed(word(a).in)) {
            // Its edges are in place since its first step.
            for (int k = 0; k < flowBefore.nextCount; ++k) {
                const int b = a + 1 + k;
                if (valid(b) && !(shadow_ && node(b).reached)) push(b, false);
            }
            if (!(simple && summaryKept(a, before, s, t))) push(a, true);
            return;
        }
        const Flow flow = flowOf(a, s);
        nodes_[i].flow = flow;
        const bool sameFlow = again && flow == flowBefore && word(a).tableFirst == tableBefore && word(a).tableCount == countBefore;
        auto pass = [&](int b) {
            if (!valid(b)) return;
            if (shadow_ && node(b).reached) return;  // unreached code does not flow into reached code
            addEdge(a, b);
            push(b, false);
        };
        for (int k = 0; k < flow.nextCount; ++k) pass(a + 1 + k);
        if (flow.target >= 0) pass(flow.target);
        if (flow.callee() >= 0) addCaller(a, flow.callee());
        if (word(a).tableCount > 0) forEachEntry(a, pass);
        if (!(sameFlow && simple && summaryKept(a, before, s, t))) push(a, true);
    }

    // The entry slots the summaries after word a (along its flow) copy: its
    // own effect matters to its summary only there. All of them when it returns.
    std::uint64_t readAfter(int a) const {
        const Flow& flow = node(a).flow;
        if (flow.returns || analysis_.words[static_cast<std::size_t>(a)].tableCount > 0) return ~std::uint64_t{0};
        const auto reads = [&](int b) { return b < n_ && returns(b) ? copiedSlots<chunks_>(summary(b)) : 0; };
        std::uint64_t r = flow.jump() >= 0 ? reads(flow.jump()) : 0;
        for (int k = 0; k < flow.nextCount; ++k) {
            // After a CALL the callee's summary comes first: what it copies is all that is read.
            r |= flow.callee() >= 0 ? reads(flow.callee()) : flow.call ? 0 : reads(a + 1 + k);
        }
        return r;
    }

    // Word a's summary stays as it is though its entry state went from
    // `before` to `now`, its flow unchanged and its effect the Transfer t
    // from `now`: t is the same from `before`, and keeps no slot that
    // changed and that the summaries after it read.
    bool summaryKept(int a, const Packed& before, const Packed& now, const Transfer& t) const {
        if (transferReadsState(analysis_.words[static_cast<std::size_t>(a)].in.op())) return false;
        const std::uint64_t changed = ((before.known ^ now.known) | (before.ones ^ now.ones)) & t.keep;
        return changed == 0 || (changed & readAfter(a)) == 0;
    }

    // Word a's summary from its own effect and from what follows it; false
    // when nothing after it has returned (yet).
    bool summaryOf(int a, Bits& result) {
        const Flow& flow = node(a).flow;
        // Most words go on to the next word alone.
        if (flow.nextCount == 1 && !flow.call && flow.target < 0 && !flow.returns && !flow.escapes &&
            analysis_.words[static_cast<std::size_t>(a)].tableCount == 0) {
            if (!valid(a + 1)) {
                result = unknownBits();
                return true;
            }
            if (!returns(a + 1)) return false;
            result = compose<chunks_>(summary(a + 1), own(a));
            return true;
        }
        const Bits own = this->own(a);
        bool any = false;
        auto add = [&](const Bits& s) {
            result = any ? joinBits<chunks_>(result, s) : s;
            any = true;
        };
        auto take = [&](int b, const Bits& before) {
            if (!valid(b)) {
                add(unknownBits());
            } else if (returns(b)) {
                add(compose<chunks_>(summary(b), before));
            }
        };
        if (flow.returns) add(own);
        if (flow.escapes) add(unknownBits());
        if (flow.jump() >= 0) take(flow.jump(), own);
        if (word(a).tableCount > 0) forEachEntry(a, [&](int b) { take(b, own); });
        for (int i = 0; i < flow.nextCount; ++i) {
            const int b = a + 1 + i;
            if (flow.callee() >= 0) {
                if (!returns(flow.callee())) continue;  // not returned (yet)
                take(b, compose<chunks_>(summary(flow.callee()), own));
            } else if (flow.call) {
                take(b, unknownBits());
            } else {
                take(b, own);
            }
        }
        return any;
    }

    // What the routine running at a does, from a to its return: each slot
    // as a function of the slots on entry to a.
    void backwardStep(int a) {
        if (!seen(a)) return;
        Bits result;
        if (!summaryOf(a, result)) return;
        Summary<Chunks>& mine = summaryNode(a);
        if (returns(a)) {
            if (mine.updates > kRecomputeLimit) result = joinBits<chunks_>(summary(a), result);
            if (result == summary(a)) return;
            if (mine.updates <= kRecomputeLimit) ++mine.updates;
        }
        store(mine.bits, result);
        mine.summarised = 1;
        for (int e = node(a).predHead; e >= 0; e = edges_[static_cast<std::size_t>(e)].next) {
            push(edges_[static_cast<std::size_t>(e)].from, true);
        }
        for (int e = mine.callerHead; e >= 0; e = callers_[static_cast<std::size_t>(e)].next) {
            const int caller = callers_[static_cast<std::size_t>(e)].from;
            for (int k = 0; k < node(caller).flow.nextCount; ++k) {
                const int b = caller + 1 + k;
                if (valid(b) && !(shadow_ && node(b).reached)) {
                    addEdge(caller, b);
                    push(b, false);
                }
            }
            push(caller, true);
        }
    }

    // Can a reached word set INTCON's GIE?
    bool canSetGie() {
        for (int a = 0; a < n_; ++a) {
            if (!seen(a) || !writesFile(word(a).in)) continue;
            const Instruction& in = word(a).in;
            const Bits s = state(a);
            const int file = effectiveFile(s, model_, in.file);
            if (file != kIntcon && !(file == -1 && fsrMayBe(s, model_, in.file, kIntcon))) continue;
            if (in.op() == Op::Clrf || in.op() == Op::Bcf) continue;
            if (in.op() == Op::Bsf && in.bit != kGie) continue;
            if (in.op() == Op::Movwf && s[static_cast<std::size_t>(kSlotW + kGie)] == kZero) continue;
            return true;
        }
        return false;
    }

    // Each run of words no path reaches is read from an unknown state, so
    // that straight-line bank and page settings still name what follows.
    void readUnreached() {
        shadow_ = true;
        for (int a = 0; a < n_; ++a) {
            if (!valid(a) || seen(a)) continue;
            seed(a, Packed{});
            drain();
        }
        shadow_ = false;
    }

    // A run of RETLW holding printable text (a string a computed jump reads
    // a character at a time) is a table too, even where no jump was followed.
    void markTextTables() {
        constexpr int kShortest = 4;
        for (int a = 0; a < n_;) {
            int b = a;
            int printable = 0;
            while (valid(b) && word(b).in.op() == Op::Retlw && !word(b).tableEntry) {
                const int c = word(b).in.literal;
                if (c >= 0x20 && c < 0x7F) {
                    ++printable;
                } else if (c != 0 && c != '\r' && c != '\n') {
                    break;
                }
                ++b;
            }
            if (printable >= kShortest && printable * 4 >= (b - a) * 3) {
                for (int i = a; i < b; ++i) word(i).tableEntry = true;
            }
            a = b > a ? b : a + 1;
        }
    }

    void finish() {
        if (valid(kResetVector)) word(kResetVector).labels |= kLabelReset;
        if (interruptEntry_ == kInterruptVector &&
            !(word(kInterruptVector).tableEntry && word(kInterruptVector).in.op() == Op::Retlw)) {
            word(kInterruptVector).labels |= kLabelInterrupt;
        }
        markTextTables();
        std::array<std::uint8_t, 16> masks{};  // by the known RP1:RP0 bits and their values
        for (unsigned i = 0; i < 16; ++i) {
            FlowState state;
            state.statusKnown = bankStatus(static_cast<int>(i & 3));
            state.status = static_cast<std::uint8_t>(bankStatus(static_cast<int>(i >> 2)) & state.statusKnown);
            masks[i] = static_cast<std::uint8_t>(bankMask(part_, state));
        }
        // Each register operand is resolved once for each set of banks met:
        // on the enhanced core BSR<4:0>'s known bits and their values (1024
        // sets, of which a program meets a few), on the classic the banks.
        constexpr int kBsrSets = 1 << 10;
        std::vector<std::int16_t> tableOfSet(model_.enhanced ? kBsrSets : 16, -1);
        std::vector<std::array<std::int16_t, 128>> resolved;  // by set, then operand
        const auto useOf = [&](unsigned set, int file, auto banks) {
            std::int16_t& table = tableOfSet[set];
            if (table < 0) {
                table = static_cast<std::int16_t>(resolved.size());
                resolved.emplace_back().fill(-1);
            }
            std::int16_t& slot = resolved[static_cast<std::size_t>(table)][static_cast<std::size_t>(file)];
            if (slot < 0) {
                slot = static_cast<std::int16_t>(analysis_.uses.size());
                analysis_.uses.push_back(resolveRegister(part_, file, banks()));
            }
            return slot;
        };
        for (int a = 0; a < n_; ++a) {
            AnalysedWord& w = word(a);
            if (!w.set) continue;
            const bool reached = node(a).reached != 0;
            w.state = seen(a) ? toFlowState(node(a).state, reached) : FlowState{};
            const Op op = w.in.op();
            if (isBranch(op)) {
                resolveTarget(a);
                const bool call = op == Op::Call || op == Op::Callw;
                if (reached && valid(w.target)) word(w.target).labels |= call ? kLabelCall : kLabelGoto;
            }
            if (reached && w.computedJump && w.tableCount > 0 && (w.tableFirst >> 8) != ((a + 1) >> 8)) {
                word(w.tableFirst).labels |= kLabelTable;
            }
            if (w.in.hasFile() && model_.enhanced) {
                const unsigned known = w.state.bsrKnown & 0x1Fu;
                const unsigned set = (known | (w.state.bsr & known) << 5) & (kBsrSets - 1);
                w.use = useOf(set, w.in.file, [&] { return bankMask(part_, w.state); });
            } else if (w.in.hasFile()) {
                const unsigned bits = static_cast<unsigned>(statusBank(w.state.statusKnown) | statusBank(w.state.status) << 2);
                const unsigned mask = masks[bits];
                w.use = useOf(mask, w.in.file, [mask] { return mask; });
            }
        }
        markProgramData();
    }

    // An FSR read of program memory reaches the word at FSRn<14:0>: when the
    // analysis saw FSRn's whole value there (the first time round a loop
    // reading a table, at least), the run of RETLW from that word on is data.
    void noteProgramRead(int a, const Packed& s) {
        AnalysedWord& w = word(a);
        const int address = fsrAccessAddress(toFlowState(s, true), w.in);
        if (address < 0 || (address & kProgramReadBit) == 0) return;
        const int target = address & ~kProgramReadBit;
        if (w.programRead < 0) w.programRead = target;
        if (std::find(programReads_.begin(), programReads_.end(), target) == programReads_.end()) programReads_.push_back(target);
    }

    void markProgramData() {
        for (const int first : programReads_) {
            if (!valid(first) || word(first).in.op() != Op::Retlw) continue;
            word(first).labels |= kLabelData;
            for (int b = first; valid(b) && word(b).in.op() == Op::Retlw; ++b) {
                if (b != first && word(b).labels != 0) break;  // another table, or code jumped to
                word(b).fsrData = true;
            }
        }
    }

    const Part& part_;
    const CoreModel& model_;
    static constexpr int chunks_ = Chunks;
    const Instruction erasedMove_ = decodeEnhancedInstruction(kErasedWord);
    std::uint8_t pclathBits_ = kPclathBits;
    std::vector<int> programReads_;
    bool damaged_ = false;
    const AnalysisHints& hints_;
    Analysis analysis_;
    int n_ = 0;
    std::uint8_t neededPageBits_ = 0;
    bool interrupts_ = false;
    bool noSleep_ = true;  // no word is SLEEP, so STATUS's PD bit stays 1 (reached code only)
    int interruptEntry_ = -1;
    bool shadow_ = false;
    static constexpr std::uint8_t kRecomputeLimit = 16;
    std::vector<Node> nodes_;
    std::vector<Summary<Chunks>> summaries_;
    std::vector<Transfer> transfers_;  // by word, for TransferKind::Fixed
    std::vector<Packed> seeds_;
    std::vector<Link> edges_;    // the words that flow into a word, from its node's predHead
    std::vector<Link> callers_;  // the CALLs of a routine, from its summary's callerHead
    // A stack of words to step, each at most once (its node's `queued` flag
    // sees to that): room for every word, set aside at the start.
    struct Worklist {
        std::vector<int> words;
        int size = 0;
        bool empty() const { return size == 0; }
        void push(int a) { words[static_cast<std::size_t>(size++)] = a; }
        int pop() { return words[static_cast<std::size_t>(--size)]; }
    };
    Worklist forward_;
    Worklist backward_;
};

}  // namespace

FlowState joinStates(const FlowState& a, const FlowState& b) {
    if (!a.reached) return b;
    if (!b.reached) return a;
    return toFlowState(joinBits<kSlots / 8>(fromFlowState(a), fromFlowState(b)), true);
}

FlowState stepState(const Instruction& in, FlowState s, CoreKind core) {
    return toFlowState(step(in, fromFlowState(s), core == CoreKind::Enhanced ? kEnhancedModel : kClassicModel), s.reached);
}

int FlowState::fsrAddress(int n) const {
    const std::uint8_t lowKnown = n == 0 ? fsrKnown : fsr1lKnown;
    const std::uint8_t highKnown = n == 0 ? fsr0hKnown : fsr1hKnown;
    if (lowKnown != 0xFF || highKnown != 0xFF) return -1;
    return (n == 0 ? fsr0h : fsr1h) << 8 | (n == 0 ? fsr : fsr1l);
}

int fsrAccessAddress(const FlowState& state, const Instruction& in) {
    if (in.op() != Op::Moviw && in.op() != Op::Movwi) return -1;
    const int value = state.fsrAddress(in.fsr);
    if (value < 0) return -1;
    int change = 0;
    if (in.kind() == OperandKind::FsrOffset) {
        change = in.offset;
    } else if (in.mode < 2) {
        change = in.mode == 0 ? 1 : -1;  // ++FSRn, --FSRn: changed first
    }
    return (value + change) & 0xFFFF;
}

unsigned bankMask(const Part& part, const FlowState& state) {
    unsigned mask = 0;
    if (part.enhanced()) {
        for (int bank = 0; bank < part.banks; ++bank) {
            if (((static_cast<unsigned>(bank) ^ state.bsr) & state.bsrKnown & 0x1Fu) == 0) mask |= 1u << bank;
        }
        return mask;
    }
    return banksSelected(part.banks, state.statusKnown, state.status);
}

RegisterUse resolveRegister(const Part& part, int address7, unsigned mask) {
    RegisterUse use;
    use.bankMask = mask;
    bool dropped = false;
    for (int pass = 0; pass < 2 && use.count == 0; ++pass) {
        for (int bank = 0; bank < part.banks; ++bank) {
            if ((mask & (1u << bank)) == 0) continue;
            const int full = bank * kBankSize + (address7 & 0x7F);
            const RamCell cell = ramCell(part, full);
            if (pass == 0 && cell.kind == RamKind::Unimplemented) {
                dropped = true;  // named only when no implemented cell remains
                continue;
            }
            bool seen = false;
            for (int i = 0; i < use.count; ++i) {
                const RamCell& other = use.cells[static_cast<std::size_t>(i)];
                if (other.kind == cell.kind && other.home == cell.home) seen = true;
            }
            if (seen || use.more) continue;
            if (use.count == static_cast<int>(use.cells.size())) {
                use.more = true;  // too many banks to list: none listed
                continue;
            }
            use.cells[static_cast<std::size_t>(use.count)] = cell;
            use.addresses[static_cast<std::size_t>(use.count)] = static_cast<std::uint16_t>(full);
            ++use.count;
        }
        if (use.count == 0) dropped = false;
    }
    if (use.more) use.count = 0;
    if (use.count == 1 && !dropped) use.fullAddress = std::popcount(mask) == 1 ? use.addresses[0] : use.cells[0].home;
    return use;
}

Analysis analyse(const Firmware& firmware, const Part& part, bool damaged) {
    return analyse(firmware, part, damaged, AnalysisHints{});
}

Analysis analyse(const Firmware& firmware, const Part& part, bool damaged, const AnalysisHints& hints) {
    // The classic core's slots fill four chunks, the enhanced core's seven.
    if (part.enhanced()) return Analyser<kEnhancedModel.chunks>(firmware, part, damaged, hints).run();
    return Analyser<kClassicModel.chunks>(firmware, part, damaged, hints).run();
}

}  // namespace tavik
