// The source writer: assembly source for gpasm (and MPASM) that assembles back to the very same words.
#pragma once

#include <string>
#include <string_view>

#include "listing/list_writers.h"

namespace tavik {

/// Source for gpasm (`gpasm -a inhx8m`) and MPASM: `processor`, the part's
/// header, `errorlevel -302, -306`, `radix dec`, `__CONFIG` by the header's
/// symbols (numeric when they cannot say it), the ID locations, then the code
/// with the analysed listing's labels and names and an ORG at every gap, and
/// the EEPROM as DE lines. A word an assembler would write differently (3FFFh,
/// the NOP and CLRW variants, TRIS, words that are no instruction, literals
/// with the unused bits set) is a DW with the instruction in a comment. A
/// program word above 3FFFh is written as DW of its low 14 bits and reported
/// on `input.report`, with a count at the end.
void writeSourceListing(const ListingInput& input, ByteSink& out);

}  // namespace tavik
