// The listing's layouts (text, csv file, forASSEMBLER) and encodings, one table each.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace tavik {

/// How the listing file lays out a line. The window's option buttons set all
/// four values at once; only the listing writer reads them.
struct ListingSettings {
    char quoteChar;              // before and after the text of each column
    char mnemonicLead;           // before the mnemonic, in place of quoteChar
    std::string_view separator;  // between columns
    bool sourceOnly;             // leave out the word and address columns
};

/// One layout of the listing: its name on the command line, the caption of
/// its option button in the window, and the settings it stands for.
struct ListingLayout {
    std::string_view cliName;
    std::string_view caption;
    ListingSettings settings;
};

/// The layouts, in the order of the window's option buttons; the first is the
/// one a run starts with.
inline constexpr std::array<ListingLayout, 3> kListingLayouts{{
    // Columns side by side.
    {.cliName = "text", .caption = "text", .settings = {' ', ' ', "", false}},
    // Every column a quoted field.
    {.cliName = "csv", .caption = "csv file", .settings = {'"', '"', ", ", false}},
    // Source lines to feed back to an assembler.
    {.cliName = "asm", .caption = "forASSEMBLER", .settings = {' ', '\t', "", true}},
}};

inline constexpr const ListingSettings& kTextLayout = kListingLayouts[0].settings;
inline constexpr const ListingSettings& kCsvLayout = kListingLayouts[1].settings;
inline constexpr const ListingSettings& kAssemblerLayout = kListingLayouts[2].settings;

/// The character set of the listing file: Shift_JIS (code page 932), the
/// toolkit's own, or UTF-8.
enum class ListingEncoding { ShiftJis, Utf8 };

/// The encodings by their names on the command line; the first is the default.
inline constexpr std::array<std::pair<std::string_view, ListingEncoding>, 2> kListingEncodings{{
    {"sjis", ListingEncoding::ShiftJis},
    {"utf8", ListingEncoding::Utf8},
}};

}  // namespace tavik
