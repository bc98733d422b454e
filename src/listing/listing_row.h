// ListingRow: one program word of the analysed listing as names and texts, the row every listing writer formats.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "analysis/analysis.h"

namespace tavik {

/// The texts of one program word. Filled by fillListingRow; writers only
/// format these fields and never look at bits or tables.
struct ListingRow {
    int address = 0;
    std::uint16_t word = 0;
    bool reached = false;
    std::string label;              // "" when none
    std::string mnemonic;           // upper case; "DW" for a word that is no instruction
    std::string operands;           // "STATUS, RP0", "TRISC", "PORTB, F", "0x3F", "sub_0123"
    bool hasRegister = false;       // the instruction has a register operand
    int registerAddress = -1;       // full 9-bit address when known
    std::string registerName;       // "" when no single register is known
    std::array<std::string, 4> candidates;
    int candidateCount = 0;
    std::string bit;                // the bit's name for a bit operation on a named bit
    int target = -1;                // full program address of a CALL or GOTO
    int targetGuess = -1;           // a target PCLATH does not fix: the only page with code there
    std::string comment;            // "" when none
    std::string text;               // the text a run of RETLW words spells from here on (text_runs.h); "" when none
};

/// The label of a program address: "reset_vector", "interrupt_vector",
/// "sub_0123" for a CALL target, "lbl_0123" for a GOTO target; "" when none.
std::string labelName(const AnalysedWord& word, int address);

/// Fills `row` (reusing its strings) with the texts of program word `address`.
void fillListingRow(const Analysis& analysis, int address, ListingRow& row);

/// "0x0A0": a register file address as operands and candidates write it.
std::string registerAddressText(int address);

}  // namespace tavik
