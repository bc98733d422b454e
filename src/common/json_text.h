// JSON text: a string quoted and escaped as JSON writes it.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

/// `text` as a JSON string: quoted, with '"', '\' and control characters escaped.
std::string jsonQuoted(std::string_view text);

}  // namespace tavik
