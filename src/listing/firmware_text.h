// How the facts of a firmware are written, by check, every listing writer and the viewer's panels alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/hex_text.h"
#include "firmware/diagnostic.h"
#include "firmware/firmware.h"
#include "parts/part.h"

namespace tavik {

/// "inhx8m" or "inhx32", as JSON and gpasm's -a option name the format.
std::string_view hexFormatName(HexFormat format);

/// "INHX8M" or "INHX32", for people.
std::string_view hexFormatTitle(HexFormat format);

/// " FIELD=SETTING" for each field of configuration word `index` (0: the
/// word at 2007h) holding `word`, in the part's order ("?" for bits that no
/// setting has).
std::string configSettingsText(const Part& part, std::uint16_t word, int index = 0);

/// The public JSON of a configuration word: {"word": N, "fields": {"FOSC":
/// "HS", ...}}; the fields only with a part, and "word": null when the file
/// does not set it.
std::string configWordJson(const Part* part, const FirmwareCell& cell, int index);

/// The public JSON of the ID locations: [N, null, N, N], or null when the
/// file sets none of them.
std::string idJson(const Firmware& firmware);

/// The public JSON of a diagnostic: {"line": L, "column": C, "severity":
/// "error", "kind": "checksum", "message": "..."}.
std::string diagnosticJson(const Diagnostic& diagnostic);

/// The four ID locations as one __IDLOCS value ("1234h": a hex digit in each
/// word's low bits), when every word is set and holds no more than that.
std::optional<unsigned> idNibbles(const Firmware& firmware);

}  // namespace tavik
