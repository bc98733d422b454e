// The listing line of one word, in the file and on the window's surface.
#pragma once

#include <string_view>

#include "common/print_surface.h"
#include "disasm/decoded_instruction.h"
#include "disasm/listing_settings.h"
#include "disasm/listing_sink.h"

namespace tavik {

/// Appends one line to the listing, its CR LF included, in the layout the
/// settings give: word and address columns (unless sourceOnly), the
/// mnemonic, the operand (a number as "0" hex "h", else a name), the second
/// operand and the comment, each column between quoteChar characters and
/// separated by `separator`. The word's characters are written as they came.
void writeListingLine(const ListingSettings& settings, std::string_view wordText, int wordAddress,
                      const DecodedInstruction& instruction, ListingSink& sink);

/// Prints the same word on the window's surface as one line, the same in
/// every layout: "0086 0 MOVWF  RB   ※PORTB or TRISB". The surface takes
/// UTF-8; a word byte of 80h or more stands for the Latin-1 character of
/// that code, since the input's bytes carry no character set.
void echoListingLine(std::string_view wordText, int wordAddress, const DecodedInstruction& instruction,
                     PrintSurface& surface);

}  // namespace tavik
