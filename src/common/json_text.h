// JSON text: a string quoted and escaped as JSON writes it.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

/// `text` as a JSON string: quoted, with '"', '\' and control characters
/// escaped. Text that is valid UTF-8 is carried as it is; each byte that is
/// not part of a valid UTF-8 sequence (a file name in another encoding) is
/// written as the escape \udcXX of its value XX (80 to FF), the lone low
/// surrogate that Python's "surrogateescape" gives such a byte, so that the
/// JSON stays valid and a reader can get the very bytes back
/// (`os.fsencode(name)`); other readers show U+FFFD or the escape.
std::string jsonQuoted(std::string_view text);

/// True when `text` needs no escape in a JSON string: valid UTF-8 without '"',
/// '\' or control characters.
bool jsonPlain(std::string_view text);

}  // namespace tavik
