// Text runs: a run of RETLW words whose values spell printable text, as a `dt "..."` table writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis.h"

namespace tavik {

/// The fewest characters a run needs to be taken for text.
inline constexpr int kMinTextRun = 4;

/// A run of RETLW words (each 34kkh) at consecutive addresses whose values
/// are printable ASCII, tab, CR or LF, holding at least one letter.
struct TextRun {
    int first = 0;
    int count = 0;
    std::string text;  // the values, one byte a word
};

/// The run that starts at `address`, or nothing. A run ends at a word that is
/// no such RETLW, at a label, and where a table begins or ends, so that each
/// string of a table of strings is a run of its own.
std::optional<TextRun> textRunAt(const Analysis& analysis, int address);

/// True when `address` lies inside a run (after its first word).
bool insideTextRun(const Analysis& analysis, int address);

/// The text in double quotes as C and gpasm write it: "Hello\r\n" (\t, \r,
/// \n, \" and \\ spelled out).
std::string quotedText(std::string_view text);

}  // namespace tavik
