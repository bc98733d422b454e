// The disassembler's INHX8M loader (readHexImage) and the unhex run (loadHexImage).
#pragma once

#include <string>

#include "common/byte_source.h"
#include "common/print_surface.h"
#include "image/program_image.h"

namespace tavik {

/// What the disassembler's lenient reading of a file leaves out or reads
/// otherwise than it means: the command line tells the user, the listing stays as it is.
struct HexImageNotes {
    long records = 0;             // ":" starts seen
    long wordsBeyondImage = 0;    // program words from word 1024 on (below the ID locations), not listed
    long otherTypeRecords = 0;    // records of a type other than 00 and 01 (INHX32's 04 ...), read as data
    long firstOtherTypeLine = 0;  // the line of the first of those
};

/// Reads INHX8M records into a fresh image of "3FFF" words and echoes every
/// record that lies inside the image on the surface (its word count, then its
/// word address in the next print zone).
///
/// The reader is deliberately lenient, as the toolkit has always been: any
/// ":" starts a record and text between records is passed over; digits that
/// are no hexadecimal digit count 0 in the count and address; only the second
/// type character is looked at ("1": nothing to store); data characters are
/// stored as they stand; checksums are not read; the end record does not stop
/// reading; a later record wins. Records at word 1024 and above are passed
/// over; the words of a record that runs past word 1023 are read and dropped.
///
/// Throws RunError when the input ends inside a record. `notes`, if given,
/// learns what the reading passed over or read otherwise than a reader of
/// the whole firmware would.
ProgramImage readHexImage(ByteSource& input, PrintSurface& surface, HexImageNotes* notes = nullptr);

/// The unhex run: reads `inputPath` and writes its image as a 1024-line
/// HexHLo list to `listPath`, which is replaced only when the whole input has
/// been read. A list that is the input's file is refused.
void loadHexImage(const std::string& inputPath, const std::string& listPath, PrintSurface& surface);

}  // namespace tavik
