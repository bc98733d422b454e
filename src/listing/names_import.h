// Reading the names an assembler or a disassembler already knows: gpasm/MPASM listings, gpasm .cod files, gpdasm label files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parts/part.h"

namespace tavik {

/// One name found in a symbols file.
struct ImportedName {
    enum class Kind : std::uint8_t { Label, Register, Eeprom };
    Kind kind = Kind::Label;
    int address = 0;   // program word, register file address, or EEPROM cell
    std::string name;
    int line = 0;      // the line of the symbols file (0 for a .cod file)
    int word = -1;     // for a label: the word the symbols file says its address holds (-1 when it does not say)
};

/// The names of one symbols file and what was passed over.
struct SymbolsImport {
    std::string_view format;              // "listing", "cod" or "label file"
    std::string processor;                // as the file names it ("" when it does not)
    std::vector<ImportedName> names;
    std::vector<ImportedName> constants;  // EQU values that are no general-purpose RAM cell: not taken
};

/// Reads a symbols file, telling the format by its content: a gpasm or
/// MPASM listing (labels at their word addresses with the word each holds;
/// cblock names; EQU names whose value is a general-purpose RAM cell of
/// `part`), a gpasm .cod file (its long symbol table: address labels, cblock
/// names, EQU names as in a listing) or a gpdasm label file ([CODE], [DATA]
/// and [EEDATA] sections of `name = address` lines). Throws RunError when the
/// file cannot be read or is none of these.
SymbolsImport readSymbols(const std::string& path, const Part& part);

}  // namespace tavik
