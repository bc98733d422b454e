// The part headers' spellings of bit names.
#include "parts/header_names.h"

#include <algorithm>

namespace tavik {

namespace {

constexpr std::string_view kActiveLowPrefix = "NOT_";

// The match is exact and case-sensitive, against names without their NOT_.
bool isActiveLow(std::string_view bit) {
    return std::find(kActiveLowBits.begin(), kActiveLowBits.end(), bit) != kActiveLowBits.end();
}

}  // namespace

std::string headerBitSymbol(std::string_view bit) {
    std::string symbol(bit);
    std::replace(symbol.begin(), symbol.end(), '/', '_');
    return isActiveLow(bit) ? std::string(kActiveLowPrefix) + symbol : symbol;
}

// The result is a view into the caller's characters, so it must not outlive them; underscores
// stay, so GO_DONE does not become GO/DONE again.
std::string_view datasheetBitName(std::string_view symbol) {
    // The prefix goes only when a listed name follows: NOT_PD gives PD, but NOT_X stays whole.
    if (symbol.starts_with(kActiveLowPrefix) && isActiveLow(symbol.substr(kActiveLowPrefix.size()))) {
        symbol.remove_prefix(kActiveLowPrefix.size());
    }
    return symbol;
}

}  // namespace tavik
