// wordsplit: a HexHLr run cut into a HexHLo word list.
#pragma once

#include <string>

#include "common/byte_sink.h"
#include "common/byte_source.h"

namespace tavik {

/// Cuts a HexHLr run into a HexHLo list: groups of four characters from the
/// first on, each written as one line ending in CR LF. Nothing inside a group
/// is tested or dropped. Throws RunError, naming the input and its length,
/// when the length is not a multiple of four; what was written by then must
/// not be kept.
void wordsplit(ByteSource& input, ByteSink& output);

/// The wordsplit run: reads `inputPath` and replaces `outputPath` with the
/// list only when the whole input splits into groups of four; a failed run
/// changes no file. An output that is the input's file is refused.
void wordsplit(const std::string& inputPath, const std::string& outputPath);

}  // namespace tavik
