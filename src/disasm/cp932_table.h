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
/// each once, with its CP932 bytes; ordered by cp932Before. The table is
/// generated at build time by the C library's iconv "CP932" (see
/// tools/make_cp932_table.cpp), so a run loads no converter.
std::span<const Cp932Entry> cp932Table();

/// The table's order: shorter UTF-8 texts first, texts of one length by
/// their bytes. A lookup then compares mostly lengths.
constexpr bool cp932Before(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

/// True when the text is plain ASCII, which is the same in CP932.
constexpr bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

/// Appends `utf8` in CP932 to `out`: ASCII as it is, other texts from the
/// table. Throws RunError for a text the table does not hold (one that did
/// not come from forEachListingText), leaving `out` as it was.
void appendCp932(std::string_view utf8, std::string& out);

}  // namespace tavik
