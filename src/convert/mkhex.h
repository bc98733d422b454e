// mkhex: a word list to the 128 INHX8M data records of words 0 to 1023.
#pragma once

#include <string>

#include "common/byte_sink.h"
#include "common/byte_source.h"

namespace tavik {

/// Writes the first 1024 words of a word list (HexHLo, HexHLr or a mixture)
/// as 128 INHX8M data records of eight words, byte addresses 0000h to 07F0h,
/// each ":10", the address, "00", the words low byte first, the checksum and
/// CR LF. CR, LF and spaces are skipped only before a word; the three
/// characters after a word's first one are taken as they come and copied as
/// read, case included. Nothing after the 1024th word is read. No end or
/// configuration record is written.
///
/// Throws RunError, naming the input and how many words it holds, when it
/// ends before the 1024th word is complete; what was written by then must not
/// be kept.
void mkhex(ByteSource& input, ByteSink& output);

/// The mkhex run: reads `inputPath` and replaces `outputPath` with the records
/// only when all 1024 words have been read; a failed run changes no file. An
/// output that is the input's file is refused.
void mkhex(const std::string& inputPath, const std::string& outputPath);

}  // namespace tavik
