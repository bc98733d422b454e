#pragma once

#include <string_view>

namespace tavik {

/// How the listing file lays out a line. The window's option buttons set all
/// four values at once; only the listing writer reads them.
struct ListingSettings {
    char quoteChar;              // before and after the text of each column
    char mnemonicLead;           // before the mnemonic, in place of quoteChar
    std::string_view separator;  // between columns
    bool sourceOnly;             // leave out the word and address columns
};

/// "text": columns side by side.
inline constexpr ListingSettings kTextLayout{' ', ' ', "", false};
/// "csv file": every column a quoted field.
inline constexpr ListingSettings kCsvLayout{'"', '"', ", ", false};
/// "forASSEMBLER": source lines to feed back to an assembler.
inline constexpr ListingSettings kAssemblerLayout{' ', '\t', "", true};

/// The character set of the listing file: Shift_JIS (code page 932), the
/// toolkit's own, or UTF-8.
enum class ListingEncoding { ShiftJis, Utf8 };

}  // namespace tavik
