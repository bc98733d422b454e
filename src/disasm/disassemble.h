// The disassembler's run: pass 1 (the loader) and pass 2 (a listing line a word).
#pragma once

#include <string>
#include <string_view>

#include "common/file_run.h"
#include "common/print_surface.h"
#include "disasm/decoded_instruction.h"
#include "disasm/listing_settings.h"
#include "disasm/profiles/disassembler_config.h"

namespace tavik {

class ListingSink;
struct HexImageNotes;

/// The paths the disassembler's window starts with.
inline constexpr DefaultPaths kDisasmPaths{"work.obj", "disasm.prn"};

/// One word as its listing line shows it: decoded for the configuration's
/// device, its file-register operand (if it has one) named and commented.
DecodedInstruction disassembleWord(std::string_view wordText, const DisassemblerConfig& config);

/// Pass 2: reads a HexHLo word list back word by word (see WordListReader;
/// the address counts the words listed), writes a listing line for each in
/// the layout given and echoes it on the surface. Returns the number of words.
long listWordList(std::string_view wordList, const DisassemblerConfig& config, const ListingSettings& settings,
                  ListingSink& listing, PrintSurface& surface);

/// The disassembler's run. Pass 1 reads the INHX8M input into the program
/// image, echoing each record on the surface; its 1024 words stay in memory
/// as a HexHLo list (no temporary file is made). Pass 2 (listWordList) writes
/// the listing in the layout and encoding given.
///
/// The input is opened first, then the listing, so an unwritable listing
/// fails before anything is read. The listing replaces its file only when
/// the run has succeeded: a failed run (RunError) changes no file. A listing
/// that is the input's file is refused (runFileToFile); "-" is standard
/// input or output.
///
/// `notes`, if given, learns what pass 1 left out or read otherwise than the
/// file means (see HexImageNotes); the listing is the same either way.
void disassemble(const std::string& inputPath, const std::string& listingPath, const DisassemblerConfig& config,
                 const ListingSettings& settings, ListingEncoding encoding, PrintSurface& surface,
                 HexImageNotes* notes = nullptr);

}  // namespace tavik
