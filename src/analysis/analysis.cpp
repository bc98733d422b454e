// The analysis: one worklist that carries the state forward along the flow and each routine's summary backward.
#include "analysis/analysis.h"

#include <bit>
#include <cstring>

namespace tavik {

namespace {

constexpr int kIndf = 0x00;
constexpr int kPcl = 0x02;
constexpr int kStatus = 0x03;
constexpr int kFsr = 0x04;
constexpr int kPclath = 0x0A;
constexpr int kIntcon = 0x0B;  // like PCL, STATUS, FSR and PCLATH, in every bank
constexpr int kGie = 7;

// The tracked bits, one slot each: W<7:0>, STATUS<7:5>, PCLATH<4:0>, FSR<7:0>.
// A slot holds unknown, 0, 1, or (in a routine's summary) "what slot n held
// when the routine was entered".
constexpr int kSlotW = 0;
constexpr int kSlotStatus = 8;   // STATUS bit 5 + i
constexpr int kSlotPclath = 11;  // PCLATH bit i
constexpr int kSlotFsr = 16;
constexpr int kSlots = 24;
constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kZero = 1;
constexpr std::uint8_t kOne = 2;
constexpr std::uint8_t kCopy = 3;  // kCopy + n: slot n on entry

using Bits = std::array<std::uint8_t, kSlots>;
using Byte = std::array<std::uint8_t, 8>;

bool isConst(std::uint8_t s) { return s == kZero || s == kOne; }
std::uint8_t constBit(bool one) { return one ? kOne : kZero; }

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

// Can FSR<6:0> be `offset`, as far as its known bits say?
bool fsrMayBe(const Bits& s, int offset) {
    for (int i = 0; i < 7; ++i) {
        const std::uint8_t bit = s[static_cast<std::size_t>(kSlotFsr + i)];
        if (isConst(bit) && (bit == kOne) != (((offset >> i) & 1) != 0)) return false;
    }
    return true;
}

// FSR<6:0> when all of its bits are known, else -1.
int fsrOffset(const Bits& s) {
    int offset = 0;
    for (int i = 0; i < 7; ++i) {
        const std::uint8_t bit = s[static_cast<std::size_t>(kSlotFsr + i)];
        if (!isConst(bit)) return -1;
        if (bit == kOne) offset |= 1 << i;
    }
    return offset;
}

// The register a file operand reaches as far as the tracked registers go:
// through INDF when FSR is known.
int effectiveFile(const Bits& s, int file) {
    if (file != kIndf) return file;
    const int offset = fsrOffset(s);
    return offset == kIndf ? -2 : offset;  // INDF through INDF reads 0 and writes nothing
}

Byte readFile(const Bits& s, int file) {
    Byte b = unknownByte();
    switch (effectiveFile(s, file)) {
    case kStatus:
        for (int i = 0; i < 3; ++i) b[static_cast<std::size_t>(5 + i)] = s[static_cast<std::size_t>(kSlotStatus + i)];
        break;
    case kPclath:
        for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = i < 5 ? s[static_cast<std::size_t>(kSlotPclath + i)] : kZero;
        break;
    case kFsr:
        for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(kSlotFsr + i)];
        break;
    case -2:
        b = constByte(0);
        break;
    default:
        break;
    }
    return b;
}

void writeTracked(Bits& s, int file, const Byte& b) {
    switch (file) {
    case kStatus:
        for (int i = 0; i < 3; ++i) s[static_cast<std::size_t>(kSlotStatus + i)] = b[static_cast<std::size_t>(5 + i)];
        break;
    case kPclath:
        for (int i = 0; i < 5; ++i) s[static_cast<std::size_t>(kSlotPclath + i)] = b[static_cast<std::size_t>(i)];
        break;
    case kFsr:
        for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(kSlotFsr + i)] = b[static_cast<std::size_t>(i)];
        break;
    default:
        break;
    }
}

void writeFile(Bits& s, int file, const Byte& b) {
    if (file != kIndf) {
        writeTracked(s, file, b);
        return;
    }
    const int offset = fsrOffset(s);
    if (offset >= 0) {
        if (offset != kIndf) writeTracked(s, offset, b);
        return;
    }
    // FSR not known: every tracked register it may point at keeps only
    // what its old value and the value written agree on.
    for (const int reg : {kStatus, kPclath, kFsr}) {
        if (!fsrMayBe(s, reg)) continue;
        const Byte old = readFile(s, reg);
        Byte joined{};
        for (int i = 0; i < 8; ++i) {
            const auto k = static_cast<std::size_t>(i);
            joined[k] = old[k] == b[k] ? old[k] : kUnknown;
        }
        writeTracked(s, reg, joined);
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
        for (int i = 1; i < 8; ++i) r[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i - 1)];
        break;
    case Op::Rrf:
        for (int i = 0; i < 7; ++i) r[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i + 1)];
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
        break;
    }
    return r;
}

// STATUS as a read-modify-write reads it: PD (bit 3) is 1 wherever no SLEEP
// can have run (only SLEEP clears it), so DECF STATUS borrows no further.
Byte statusForUpdate(const Bits& s, bool powerDownSet) {
    Byte b = readFile(s, kStatus);
    if (powerDownSet) b[3] = kOne;
    return b;
}

// A write of op's result to `file`. Through INDF with FSR not known, each
// tracked register FSR may point at keeps what its old value and the result
// computed from that very value agree on.
void updateFile(Bits& s, const Instruction& in, const Byte& w, bool powerDownSet) {
    auto old = [&](const Bits& from, int reg) {
        return reg == kStatus ? statusForUpdate(from, powerDownSet) : readFile(from, reg);
    };
    if (in.file != kIndf || fsrOffset(s) >= 0) {
        const int file = effectiveFile(s, in.file);
        const Byte f = file == kStatus || file == kPclath || file == kFsr ? old(s, file) : readFile(s, in.file);
        writeFile(s, in.file, fileResult(in, f, w));
        return;
    }
    Bits out = s;
    for (const int reg : {kStatus, kPclath, kFsr}) {
        if (!fsrMayBe(s, reg)) continue;
        const Byte before = old(s, reg);
        const Byte after = fileResult(in, before, w);
        Byte joined{};
        for (int i = 0; i < 8; ++i) {
            const auto k = static_cast<std::size_t>(i);
            joined[k] = before[k] == after[k] ? before[k] : kUnknown;
        }
        writeTracked(out, reg, joined);
    }
    s = out;
}

Bits step(const Instruction& in, Bits s, bool powerDownSet = false) {
    const Op op = in.op();
    const Byte w = wByte(s);
    switch (in.kind()) {
    case OperandKind::File:
        writeFile(s, in.file, op == Op::Clrf ? constByte(0) : w);
        break;
    case OperandKind::None:
        if (op == Op::Clrw) setW(s, constByte(0));
        break;
    case OperandKind::FileDest:
        if (in.toFile) {
            updateFile(s, in, w, powerDownSet);
        } else {
            setW(s, fileResult(in, readFile(s, in.file), w));
        }
        break;
    case OperandKind::FileBit:
        if (op == Op::Bcf || op == Op::Bsf) updateFile(s, in, w, powerDownSet);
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
        break;
    }
    return s;
}

// Eight slots at a time: slot values stay below 80h.
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

std::uint64_t chunk(const Bits& s, int n) {
    std::uint64_t bytes;
    std::memcpy(&bytes, s.data() + n * 8, 8);
    return bytes;
}

void putChunk(Bits& s, int n, std::uint64_t bytes) { std::memcpy(s.data() + n * 8, &bytes, 8); }

// 01h in each byte that is not zero, 00h in each that is.
std::uint64_t nonZeroBytes(std::uint64_t x) { return ((((x & kLow7) + kLow7) | x) & kHigh) >> 7; }

Bits joinBits(const Bits& a, const Bits& b) {
    Bits j;
    for (int n = 0; n < kSlots / 8; ++n) {
        const std::uint64_t x = chunk(a, n);
        const std::uint64_t differ = nonZeroBytes(x ^ chunk(b, n)) * 0xFF;
        putChunk(j, n, x & ~differ);
    }
    return j;
}

// Every slot as it was on entry: the summary of a word that changes nothing.
constexpr Bits kCopies = [] {
    Bits copies{};
    for (int i = 0; i < kSlots; ++i) copies[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kCopy + i);
    return copies;
}();

// f after g: what f gives when its entry slots hold what g gives. Eight
// slots at a time: a slot f keeps takes g's slot, a known or unknown slot
// stays; only a slot that copies another one is looked up.
Bits compose(const Bits& f, const Bits& g) {
    Bits r;
    bool other = false;
    for (int n = 0; n < kSlots / 8; ++n) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        const std::uint64_t x = chunk(f, n);
        const std::uint64_t copies = ((x + 0x7D7D7D7D7D7D7D7Dull) & kHigh) >> 7;  // 01h where a slot is kCopy or above
        const std::uint64_t kept = (nonZeroBytes(x ^ chunk(kCopies, n)) ^ kOnes) * 0xFF;
        putChunk(r, n, (chunk(g, n) & kept) | (x & (copies ^ kOnes) * 0xFF));
        if ((copies * 0xFF & ~kept) != 0) other = true;
    }
    if (other) {
        for (int i = 0; i < kSlots; ++i) {
            const std::uint8_t slot = f[static_cast<std::size_t>(i)];
            if (slot >= kCopy && slot != kCopy + i) r[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(slot - kCopy)];
        }
    }
    return r;
}

Bits unknownBits() { return Bits{}; }

// Every slot as it was on entry, except those the state knows for sure (a
// state of known bits: slots hold 0, 1 or 2).
Bits entryBits(const Bits& known) {
    Bits r;
    for (int n = 0; n < kSlots / 8; ++n) {
        const std::uint64_t x = chunk(known, n);
        const std::uint64_t set = nonZeroBytes(x) * 0xFF;
        putChunk(r, n, (x & set) | (chunk(kCopies, n) & ~set));
    }
    return r;
}

void toMaskValue(const Bits& s, int first, int count, int shift, std::uint8_t& known, std::uint8_t& value) {
    known = 0;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t bit = s[static_cast<std::size_t>(first + i)];
        if (!isConst(bit)) continue;
        known = static_cast<std::uint8_t>(known | (1u << (i + shift)));
        if (bit == kOne) value = static_cast<std::uint8_t>(value | (1u << (i + shift)));
    }
}

// The low bit of each of eight bytes, as one byte (bit i from byte i).
std::uint32_t lowBits(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(((bytes & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56);
}

// A state of known bits (no slot copies another: slots hold 0, 1 or 2).
FlowState toFlowState(const Bits& s, bool reached) {
    std::uint32_t known = 0, value = 0;
    for (int chunk = 0; chunk < kSlots / 8; ++chunk) {
        std::uint64_t bytes = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bytes, s.data() + chunk * 8, 8);
        } else {
            for (int i = 7; i >= 0; --i) bytes = bytes << 8 | s[static_cast<std::size_t>(chunk * 8 + i)];
        }
        known |= lowBits(bytes | bytes >> 1) << (chunk * 8);  // kZero (1) or kOne (2)
        value |= lowBits(bytes >> 1) << (chunk * 8);          // kOne
    }
    FlowState f;
    f.reached = reached;
    f.wKnown = static_cast<std::uint8_t>(known >> kSlotW);
    f.w = static_cast<std::uint8_t>(value >> kSlotW);
    f.statusKnown = static_cast<std::uint8_t>(((known >> kSlotStatus) & 7u) << 5);
    f.status = static_cast<std::uint8_t>(((value >> kSlotStatus) & 7u) << 5);
    f.pclathKnown = static_cast<std::uint8_t>((known >> kSlotPclath) & 0x1Fu);
    f.pclath = static_cast<std::uint8_t>((value >> kSlotPclath) & 0x1Fu);
    f.fsrKnown = static_cast<std::uint8_t>(known >> kSlotFsr);
    f.fsr = static_cast<std::uint8_t>(value >> kSlotFsr);
    return f;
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
    fromMaskValue(s, kSlotPclath, 5, 0, f.pclathKnown, f.pclath);
    fromMaskValue(s, kSlotW, 8, 0, f.wKnown, f.w);
    fromMaskValue(s, kSlotFsr, 8, 0, f.fsrKnown, f.fsr);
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

// How the program goes on from one word.
struct Flow {
    std::array<int, 2> next{};  // fall-through and skip successors
    int jump = -1;              // a GOTO's target in the file
    int callee = -1;            // a CALL's target in the file
    int tableFirst = 0;
    int tableCount = 0;
    std::uint8_t nextCount = 0;
    bool call = false;
    bool escapes = false;       // leaves what the analysis can follow (unknown target, no table, off the file)
    bool returns = false;
};

// What the analysis keeps of each word, in one place: one allocation and one
// cache line or so a word, where separate arrays each past the allocator's
// mapping threshold made every run fault in fresh pages (the time grew
// faster than the program beyond 4K words).
struct Node {
    Bits state{};    // on entry
    Bits after{};    // after the word's own effect
    Bits own{};      // the same, as a function of the word's entry state
    Bits summary{};  // from here to the routine's return, as a function of the entry state
    Flow flow;
    int predHead = -1;
    int callerHead = -1;
    int seed = -1;  // its entry state in seeds_ (the vectors, runs of unreached words)
    std::uint8_t updates = 0;
    std::uint8_t summaryUpdates = 0;
    std::uint8_t seen = 0;
    std::uint8_t summarised = 0;
    std::uint8_t queued = 0;
};

class Analyser {
public:
    Analyser(const Firmware& firmware, const Part& part, bool damaged, const AnalysisHints& hints)
        : part_(part), damaged_(damaged), hints_(hints) {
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
        if (damaged_) noSleep_ = false;  // a word lost may have been SLEEP
        const int pageMask = (n_ - 1) >> 8;
        neededPageBits_ = static_cast<std::uint8_t>(pageMask & kPageBits);
    }

    Analysis run() {
        Bits reset = unknownBits();
        for (int i = 0; i < 3; ++i) reset[static_cast<std::size_t>(kSlotStatus + i)] = kZero;  // IRP, RP1, RP0 clear
        for (int i = 0; i < 5; ++i) reset[static_cast<std::size_t>(kSlotPclath + i)] = kZero;  // PCLATH clear
        if (valid(kResetVector)) {
            seed(kResetVector, reset);
        } else if (!damaged_) {
            // Unset words are erased (3FFFh, ADDLW 0FFh): the core runs
            // through them into the first code, W no longer known.
            const int first = firstSetFrom(kResetVector);
            if (first >= 0) {
                for (int i = 0; i < 8; ++i) reset[static_cast<std::size_t>(kSlotW + i)] = kUnknown;
                word(first).afterErased = true;
                seed(first, reset);
            }
        }
        drain();
        for (const int entry : hints_.entries) seed(entry, unknownBits());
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
                bool any = false;
                Bits agreed = unknownBits();
                for (int a = 0; a < n_; ++a) {
                    if (!seen(a)) continue;
                    agreed = any ? joinBits(agreed, state(a)) : state(a);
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
    Bits& state(int a) { return node(a).state; }
    Bits& summary(int a) { return node(a).summary; }
    bool returns(int a) const { return node(a).summarised != 0; }
    bool seen(int a) const { return node(a).seen != 0; }
    bool valid(int a) const {
        return a >= 0 && a < n_ && analysis_.words[static_cast<std::size_t>(a)].set && !analysis_.words[static_cast<std::size_t>(a)].data;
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
            std::vector<int>& work = backward ? backward_ : forward_;
            const int a = work.back();
            work.pop_back();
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
        (backward ? backward_ : forward_).push_back(a);
    }

    // An entry (the vectors, or a run of unreached words) with its state.
    void seed(int b, const Bits& s) {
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

    static bool linked(int head, const std::vector<int>& next, const std::vector<int>& from, int a) {
        for (int e = head; e >= 0; e = next[static_cast<std::size_t>(e)]) {
            if (from[static_cast<std::size_t>(e)] == a) return true;
        }
        return false;
    }

    void addEdge(int a, int b) {
        if (!valid(b) || linked(node(b).predHead, edgeNext_, edgeFrom_, a)) return;
        edgeFrom_.push_back(a);
        edgeNext_.push_back(node(b).predHead);
        node(b).predHead = static_cast<int>(edgeFrom_.size()) - 1;
    }

    void addCaller(int a, int callee) {
        if (linked(node(callee).callerHead, callerNext_, callerFrom_, a)) return;
        callerFrom_.push_back(a);
        callerNext_.push_back(node(callee).callerHead);
        node(callee).callerHead = static_cast<int>(callerFrom_.size()) - 1;
    }

    // PCLATH<4:0> as far as known: the bits in `known`.
    void pclathOf(const Bits& s, std::uint8_t& known, std::uint8_t& value) const {
        toMaskValue(s, kSlotPclath, 5, 0, known, value);
    }

    // The CALL or GOTO target of word a in its current state.
    void resolveTarget(int a) {
        AnalysedWord& w = word(a);
        const int offset = w.in.address;
        std::uint8_t known = 0, pclath = 0;
        if (seen(a)) pclathOf(state(a), known, pclath);
        w.candidateCount = 0;
        if ((known & neededPageBits_) == neededPageBits_) {
            w.targetKnowledge = TargetKnowledge::Known;
            w.target = (((pclath & neededPageBits_) << 8) | offset) & (n_ - 1);
            return;
        }
        int withCode = 0;
        int found = -1;
        for (int page = 0; page < 4; ++page) {
            const int bits = (page << 3) & neededPageBits_;
            if (bits != (page << 3)) continue;  // a page bit the part has no memory for
            if (((bits ^ pclath) & known & neededPageBits_) != 0) continue;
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

    // Does the word at b set PCLATH on its own (BCF/BSF PCLATH, or MOVWF PCLATH)?
    bool setsPclath(int b) {
        const Instruction& in = word(b).in;
        return in.file == kPclath && (in.op() == Op::Bcf || in.op() == Op::Bsf || in.op() == Op::Movwf);
    }

    // The length of the table entry at b: a RETLW, a GOTO, or a long jump
    // (BCF/BSF PCLATH or MOVLW + MOVWF PCLATH, then GOTO); 0 for none.
    int entryLength(int b, Op kind) {
        if (!valid(b)) return 0;
        const Op op = word(b).in.op();
        if (kind == Op::Retlw) return op == Op::Retlw ? 1 : 0;
        int c = b;
        for (int i = 0; i < 4 && valid(c); ++i) {
            const Op here = word(c).in.op();
            if (here == Op::Goto) return c - b + 1;
            if (here == Op::Movlw && valid(c + 1) && word(c + 1).in.op() == Op::Movwf && word(c + 1).in.file == kPclath) {
                c += 2;
            } else if ((here == Op::Bcf || here == Op::Bsf) && setsPclath(c)) {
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
    void findTable(int a, const Bits& s, Entry entry) {
        AnalysedWord& w = word(a);
        std::uint8_t known = 0, pclath = 0;
        pclathOf(s, known, pclath);
        // The block PCL's write lands in: PCLATH<4:0> when known, else this word's.
        int first = a + 1;
        if (known == kPclathBits) {
            const int block = (pclath << 8) & (n_ - 1);
            const Op op = w.in.op();
            int low = -1;
            unsigned wValue = 0;
            if (op == Op::Addwf && w.in.file == kPcl) {
                low = (a + 1) & 0xFF;  // PCL reads as the next word's address; W adds from there
            } else if (op == Op::Movwf && allConst(wByte(s), wValue)) {
                low = static_cast<int>(wValue);
            }
            if (low < 0) return;
            first = block | low;
        }
        if (!valid(first)) return;
        const Op kind = word(first).in.op() == Op::Retlw ? Op::Retlw : Op::Goto;
        const int end = (first | 0xFF) + 1;  // the chip does not carry into PCLATH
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
        w.tableCut = b == end && b < n_ && entryLength(b, kind) > 0;
    }

    Flow flowOf(int a) {
        AnalysedWord& w = word(a);
        Flow flow;
        const Op op = w.in.op();
        if (op == Op::Goto || op == Op::Call) resolveTarget(a);
        const bool known = w.targetKnowledge == TargetKnowledge::Known;
        const int file = writesFile(w.in) ? effectiveFile(state(a), w.in.file) : -1;
        if (isReturn(op)) {
            flow.returns = true;
        } else if (op == Op::Goto) {
            if (known && valid(w.target)) {
                flow.jump = w.target;
            } else {
                flow.escapes = true;
            }
        } else if (file == kPcl) {
            w.computedJump = true;
            w.tableFirst = -1;
            w.tableCount = 0;
            findTable(a, state(a), [&](int b, int length) {
                for (int i = 0; i < length; ++i) word(b + i).tableEntry = true;
            });
            if (w.tableCount > 0) {
                flow.tableFirst = w.tableFirst;
                flow.tableCount = w.tableCount;
            } else {
                flow.escapes = true;
            }
        } else {
            flow.next[static_cast<std::size_t>(flow.nextCount++)] = a + 1;
            if (isSkip(op)) flow.next[static_cast<std::size_t>(flow.nextCount++)] = a + 2;
            if (op == Op::Call) {
                flow.call = true;
                flow.callee = known && valid(w.target) ? w.target : -1;
            }
        }
        return flow;
    }

    // The entry words of the table from `first`: one per entry.
    template <typename F>
    void forEachEntry(const Flow& flow, F f) {
        const Op kind = word(flow.tableFirst).in.op() == Op::Retlw ? Op::Retlw : Op::Goto;
        for (int b = flow.tableFirst; b < flow.tableFirst + flow.tableCount;) {
            const int length = entryLength(b, kind);
            if (length == 0) break;
            f(b);
            b += length;
        }
    }

    // A bit test on a tracked register: on the way it takes (`skipped` or
    // not) the bit is known; false when the state rules that way out.
    bool testedBit(int p, bool skipped, Bits& s) {
        const Instruction& in = word(p).in;
        if (in.op() != Op::Btfsc && in.op() != Op::Btfss) return true;
        int slot = -1;
        switch (effectiveFile(s, in.file)) {
        case kStatus:
            if (in.bit >= 5) slot = kSlotStatus + in.bit - 5;
            break;
        case kPclath:
            if (in.bit < 5) slot = kSlotPclath + in.bit;
            break;
        case kFsr:
            slot = kSlotFsr + in.bit;
            break;
        default:
            break;
        }
        if (slot < 0) return true;
        // BTFSS skips when the bit is set, BTFSC when it is clear.
        const std::uint8_t bit = constBit((in.op() == Op::Btfss) == skipped);
        std::uint8_t& known = s[static_cast<std::size_t>(slot)];
        if (isConst(known)) return known == bit;
        known = bit;
        return true;
    }

    // What word p passes on to word b along the flow, if anything.
    bool contribution(int p, int b, Bits& out) {
        const Flow& flow = node(p).flow;
        const Bits& after = node(p).after;
        bool any = false;
        auto add = [&](const Bits& s) {
            out = any ? joinBits(out, s) : s;
            any = true;
        };
        for (int i = 0; i < flow.nextCount; ++i) {
            if (flow.next[static_cast<std::size_t>(i)] != b) continue;
            if (!flow.call) {
                Bits refined = after;
                if (testedBit(p, i == 1, refined)) add(refined);
            } else if (flow.callee < 0) {
                add(unknownBits());  // a routine the analysis cannot follow
            } else if (returns(flow.callee)) {
                add(compose(summary(flow.callee), after));
            }
        }
        if (flow.jump == b || (flow.call && flow.callee == b)) add(after);
        if (flow.tableCount > 0 && b >= flow.tableFirst && b < flow.tableFirst + flow.tableCount) {
            const Op before = b == flow.tableFirst ? Op::Goto : word(b - 1).in.op();
            if (before == Op::Goto || before == Op::Retlw) add(after);  // where an entry begins
        }
        return any;
    }

    // Recomputes the state on entry to a from its entry state and every word
    // that flows into it; when it changed, passes it on.
    void forwardStep(int a) {
        const auto i = static_cast<std::size_t>(a);
        const int seedIndex = nodes_[i].seed;
        bool any = seedIndex >= 0;
        Bits s = any ? seeds_[static_cast<std::size_t>(seedIndex)] : Bits{};
        Bits c;
        for (int e = nodes_[i].predHead; e >= 0; e = edgeNext_[static_cast<std::size_t>(e)]) {
            const int p = edgeFrom_[static_cast<std::size_t>(e)];
            if (!seen(p) || word(p).state.reached != !shadow_) continue;
            if (!contribution(p, a, c)) continue;
            s = any ? joinBits(s, c) : c;
            any = true;
        }
        if (!any) return;
        if (seen(a)) {
            // Recomputed, so that a routine's summary seen early does not
            // stay in a return point; after many changes only joined, so
            // that it settles.
            if (nodes_[i].updates > kRecomputeLimit) s = joinBits(state(a), s);
            if (s == state(a)) return;
            if (nodes_[i].updates <= kRecomputeLimit) ++nodes_[i].updates;
        } else {
            nodes_[i].seen = 1;
            if (!shadow_) word(a).state.reached = true;
        }
        state(a) = s;
        const bool powerDownSet = noSleep_ && !shadow_;
        nodes_[i].after = step(word(a).in, s, powerDownSet);
        nodes_[i].own = step(word(a).in, entryBits(s), powerDownSet);
        const Flow flow = flowOf(a);
        nodes_[i].flow = flow;
        auto pass = [&](int b) {
            if (!valid(b)) return;
            if (shadow_ && word(b).state.reached) return;  // unreached code does not flow into reached code
            addEdge(a, b);
            push(b, false);
        };
        for (int k = 0; k < flow.nextCount; ++k) pass(flow.next[static_cast<std::size_t>(k)]);
        if (flow.call && flow.callee >= 0) {
            pass(flow.callee);
            addCaller(a, flow.callee);
        }
        if (flow.jump >= 0) pass(flow.jump);
        if (flow.tableCount > 0) forEachEntry(flow, pass);
        push(a, true);
    }

    // What the routine running at a does, from a to its return: each slot
    // as a function of the slots on entry to a.
    void backwardStep(int a) {
        if (!seen(a)) return;
        const Flow& flow = node(a).flow;
        const Bits& own = node(a).own;
        bool any = false;
        Bits result{};
        auto add = [&](const Bits& s) {
            result = any ? joinBits(result, s) : s;
            any = true;
        };
        auto take = [&](int b, const Bits& before) {
            if (!valid(b)) {
                add(unknownBits());
            } else if (returns(b)) {
                add(compose(summary(b), before));
            }
        };
        if (flow.returns) add(own);
        if (flow.escapes) add(unknownBits());
        if (flow.jump >= 0) take(flow.jump, own);
        if (flow.tableCount > 0) forEachEntry(flow, [&](int b) { take(b, own); });
        for (int i = 0; i < flow.nextCount; ++i) {
            const int b = flow.next[static_cast<std::size_t>(i)];
            if (flow.call && flow.callee >= 0) {
                if (!returns(flow.callee)) continue;  // not returned (yet)
                take(b, compose(summary(flow.callee), own));
            } else if (flow.call) {
                take(b, unknownBits());
            } else {
                take(b, own);
            }
        }
        if (!any) return;
        const auto i = static_cast<std::size_t>(a);
        if (returns(a)) {
            if (nodes_[i].summaryUpdates > kRecomputeLimit) result = joinBits(summary(a), result);
            if (result == summary(a)) return;
            if (nodes_[i].summaryUpdates <= kRecomputeLimit) ++nodes_[i].summaryUpdates;
        }
        summary(a) = result;
        nodes_[i].summarised = 1;
        for (int e = nodes_[i].predHead; e >= 0; e = edgeNext_[static_cast<std::size_t>(e)]) {
            push(edgeFrom_[static_cast<std::size_t>(e)], true);
        }
        for (int e = nodes_[i].callerHead; e >= 0; e = callerNext_[static_cast<std::size_t>(e)]) {
            const int caller = callerFrom_[static_cast<std::size_t>(e)];
            const Flow& callerFlow = node(caller).flow;
            for (int k = 0; k < callerFlow.nextCount; ++k) {
                const int b = callerFlow.next[static_cast<std::size_t>(k)];
                if (valid(b) && !(shadow_ && word(b).state.reached)) {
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
            const int file = effectiveFile(state(a), in.file);
            if (file != kIntcon && !(in.file == kIndf && file < 0 && fsrMayBe(state(a), kIntcon))) continue;
            if (in.op() == Op::Clrf || in.op() == Op::Bcf) continue;
            if (in.op() == Op::Bsf && in.bit != kGie) continue;
            if (in.op() == Op::Movwf && state(a)[static_cast<std::size_t>(kSlotW + kGie)] == kZero) continue;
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
            seed(a, unknownBits());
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
        std::vector<std::int16_t> resolved(128 * 16, -1);
        for (int a = 0; a < n_; ++a) {
            AnalysedWord& w = word(a);
            if (!w.set) continue;
            const bool reached = w.state.reached;
            w.state = seen(a) ? toFlowState(state(a), reached) : FlowState{};
            const Op op = w.in.op();
            if (op == Op::Goto || op == Op::Call) {
                resolveTarget(a);
                if (reached && valid(w.target)) word(w.target).labels |= op == Op::Call ? kLabelCall : kLabelGoto;
            }
            if (reached && w.computedJump && w.tableCount > 0 && (w.tableFirst >> 8) != ((a + 1) >> 8)) {
                word(w.tableFirst).labels |= kLabelTable;
            }
            if (w.in.hasFile()) {
                // 128 operands x 16 bank sets: each resolved once.
                const unsigned bits = static_cast<unsigned>(statusBank(w.state.statusKnown) | statusBank(w.state.status) << 2);
                const unsigned mask = masks[bits];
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
    std::vector<Bits> seeds_;
    std::vector<int> edgeNext_, edgeFrom_;
    std::vector<int> callerNext_, callerFrom_;
    std::vector<int> forward_;
    std::vector<int> backward_;
};

}  // namespace

FlowState joinStates(const FlowState& a, const FlowState& b) {
    if (!a.reached) return b;
    if (!b.reached) return a;
    return toFlowState(joinBits(fromFlowState(a), fromFlowState(b)), true);
}

FlowState stepState(const Instruction& in, FlowState s) {
    return toFlowState(step(in, fromFlowState(s)), s.reached);
}

unsigned bankMask(const Part& part, const FlowState& state) {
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
            if (seen) continue;
            use.cells[static_cast<std::size_t>(use.count)] = cell;
            use.addresses[static_cast<std::size_t>(use.count)] = static_cast<std::uint16_t>(full);
            ++use.count;
        }
        if (use.count == 0) dropped = false;
    }
    if (use.count == 1 && !dropped) use.fullAddress = std::popcount(mask) == 1 ? use.addresses[0] : use.cells[0].home;
    return use;
}

Analysis analyse(const Firmware& firmware, const Part& part, bool damaged) {
    return Analyser(firmware, part, damaged, AnalysisHints{}).run();
}

Analysis analyse(const Firmware& firmware, const Part& part, bool damaged, const AnalysisHints& hints) {
    return Analyser(firmware, part, damaged, hints).run();
}

}  // namespace tavik
