#pragma once

#include <string>
#include <string_view>

#include "common/print_surface.h"
#include "disasm/decoded_instruction.h"
#include "disasm/listing_settings.h"
#include "disasm/profiles/disassembler_config.h"

namespace tavik {

/// One word as its listing line shows it: decoded for the configuration's
/// device, its file-register operand (if it has one) named and commented.
DecodedInstruction disassembleWord(std::string_view wordText, const DisassemblerConfig& config);

/// The disassembler's run. Pass 1 reads the INHX8M input into the program
/// image, echoing each record on the surface; its 1024 words stay in memory
/// as a HexHLo list (no temporary file is made). Pass 2 reads that list back
/// word by word (see WordListReader; the address counts the words listed),
/// writes a listing line for each in the layout and encoding given and
/// echoes it on the surface.
///
/// The input is opened first, then the listing, so an unwritable listing
/// fails before anything is read. The listing replaces its file only when
/// the run has succeeded: a failed run (RunError) changes no file. The paths
/// may name the same file; "-" is standard input or output.
void disassemble(const std::string& inputPath, const std::string& listingPath, const DisassemblerConfig& config,
                 const ListingSettings& settings, ListingEncoding encoding, PrintSurface& surface);

}  // namespace tavik
