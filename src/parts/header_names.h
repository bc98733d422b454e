// How the assemblers' part headers spell what the part tables name as the datasheets do.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tavik {

/// Bits that the datasheets name active-low and the part headers spell with
/// NOT_ (the header's NOT_TO is the datasheet's TO).
inline constexpr std::array<std::string_view, 6> kActiveLowBits{"BOR", "PD", "POR", "RBPU", "TO", "T1SYNC"};

/// The spelling of a bit name (as the parts layer stores it, the datasheet's)
/// in gpasm's and MPASM's part headers: active-low bits carry NOT_ (TO is
/// NOT_TO), a slash is an underscore (GO/DONE is GO_DONE).
std::string headerBitSymbol(std::string_view bit);

/// The datasheet's name of a bit the header spells `symbol`: NOT_TO is TO;
/// any other symbol is the name itself.
std::string_view datasheetBitName(std::string_view symbol);

}  // namespace tavik
