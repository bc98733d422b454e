// The listing's own texts in code page 932, encoded when the program was built.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavik {

/// One text of the program's own, in UTF-8 and in code page 932.
struct Cp932Entry {
    std::string_view utf8;
    std::string_view cp932;
};

/// Every text that forEachListingText gives and that is not plain ASCII,
/// each once, ordered by its UTF-8 bytes, with its CP932 bytes. The table is
/// generated at build time by the C library's iconv "CP932" (see
/// tools/make_cp932_table.cpp), so a run loads no converter.
std::span<const Cp932Entry> cp932Table();

/// Appends `utf8` in CP932 to `out`: ASCII as it is, other texts from the
/// table. Throws RunError for a text the table does not hold (one that did
/// not come from forEachListingText), leaving `out` as it was.
void appendCp932(std::string_view utf8, std::string& out);

}  // namespace tavik
