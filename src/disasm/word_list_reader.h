// WordListReader: words taken back out of a HexHLo list as the second pass reads them.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavik {

/// Takes words back out of a HexHLo word list the way the second pass always
/// has: four characters in a row make a word; a CR, LF or space drops the
/// characters gathered so far and is itself consumed; every other character,
/// a tab included, is a word character. So a line holding a damaged word
/// gives no word at all, and the later words move up one place.
class WordListReader {
public:
    explicit WordListReader(std::string_view list) : list_(list) {}

    /// The next word, as a view into the list; false at the end of the list.
    /// The end is only looked for between words: characters left without a
    /// fourth one at the end are dropped (a list always ends with a line end,
    /// so they do not occur).
    bool next(std::string_view& wordText);

private:
    std::string_view list_;
    std::size_t pos_ = 0;
};

}  // namespace tavik
