// UTF-8: where a valid sequence starts and how long it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavik {

/// The length of the valid UTF-8 sequence that starts `text` at `at` (a byte
/// below 80h included), or 0 when no valid sequence starts there: a stray
/// continuation byte, a sequence cut short, an overlong form, a surrogate, a
/// value beyond U+10FFFF.
std::size_t utf8Length(std::string_view text, std::size_t at);

}  // namespace tavik
