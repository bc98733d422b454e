// The operand fields of a 14-bit instruction word, read by name: every decoder takes its operands from here.
#pragma once

namespace tavik {

/// f: the 7-bit register operand, bits 6:0.
constexpr int registerField(unsigned word) { return static_cast<int>(word & 0x7F); }

/// d (bit 7): set when the result goes to the register, clear when it goes to W.
constexpr bool destinationBit(unsigned word) { return (word & 0x80) != 0; }

/// b: the bit number of BCF, BSF, BTFSC and BTFSS, bits 9:7.
constexpr int bitField(unsigned word) { return static_cast<int>((word >> 7) & 7); }

/// k: the 8-bit literal, bits 7:0.
constexpr int literalField(unsigned word) { return static_cast<int>(word & 0xFF); }

/// k: the 11-bit program address of CALL and GOTO, bits 10:0.
constexpr int addressField(unsigned word) { return static_cast<int>(word & 0x7FF); }

/// The port of TRIS (5 to 7), bits 2:0.
constexpr int trisField(unsigned word) { return static_cast<int>(word & 7); }

// The enhanced core's fields.

/// n of MOVIW and MOVWI ++FSRn, --FSRn, FSRn++, FSRn--: bit 2.
constexpr int fsrIncrementField(unsigned word) { return static_cast<int>((word >> 2) & 1); }

/// The mode of those: 0 ++FSRn, 1 --FSRn, 2 FSRn++, 3 FSRn--, bits 1:0.
constexpr int incrementModeField(unsigned word) { return static_cast<int>(word & 3); }

/// n of MOVIW and MOVWI k[FSRn] and of ADDFSR FSRn, k: bit 6.
constexpr int fsrOffsetField(unsigned word) { return static_cast<int>((word >> 6) & 1); }

/// A `bits`-wide two's complement field at bit 0 as a number: k of
/// k[FSRn] and ADDFSR (6 bits), of BRA (9 bits).
constexpr int signedField(unsigned word, int bits) {
    const int value = static_cast<int>(word & ((1u << bits) - 1));
    return value >= (1 << (bits - 1)) ? value - (1 << bits) : value;
}

/// k of MOVLB: the bank, bits 4:0.
constexpr int bankField(unsigned word) { return static_cast<int>(word & 0x1F); }

/// k of MOVLP: PCLATH's seven bits, bits 6:0.
constexpr int pageField(unsigned word) { return static_cast<int>(word & 0x7F); }

static_assert(registerField(0x1FFF) == 0x7F && bitField(0x1F80) == 7 && destinationBit(0x0080));
static_assert(signedField(0x3F, 6) == -1 && signedField(0x1F, 6) == 31 && signedField(0x100, 9) == -256);

}  // namespace tavik
