// wordjoin: a HexHLo word list run together into HexHLr.
#pragma once

#include <string>

#include "common/byte_sink.h"
#include "common/byte_source.h"

namespace tavik {

/// Runs a HexHLo list together into HexHLr: every CR, LF and space is dropped
/// and every other byte (a tab, a non-hexadecimal character) is copied in its
/// place. No line end is written, not even at the end.
void wordjoin(ByteSource& input, ByteSink& output);

/// The wordjoin run: reads `inputPath` and replaces `outputPath` with the run
/// once the whole input has been read. An output that is the input's file is
/// refused.
void wordjoin(const std::string& inputPath, const std::string& outputPath);

}  // namespace tavik
