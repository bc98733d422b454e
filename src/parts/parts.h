// The parts tavik knows, and finding one by name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "parts/part.h"
#include "parts/pic16f62x_family.h"
#include "parts/pic16f84_family.h"
#include "parts/pic16f87x_family.h"

namespace tavik {

/// Every part, in the order `tavik-cli devices` lists them.
inline constexpr std::array<const Part*, 15> kParts{
    &kPic16F84Part,   &kPic16F84APart,  &kPic16F627Part,  &kPic16F628Part,  &kPic16F627APart, &kPic16F628APart, &kPic16F648APart, &kPic16F873Part,
    &kPic16F874Part,  &kPic16F876Part,  &kPic16F877Part,  &kPic16F873APart, &kPic16F874APart, &kPic16F876APart, &kPic16F877APart,
};

/// The part named `name`, written "16f877a", "pic16f877a" or "PIC16F877A"
/// (any letter case, "pic" optional); null when there is none.
const Part* findPart(std::string_view name);

/// The keys of the parts whose names come close to `name` (a few letters
/// apart, or one holding the other), closest first; empty when none does.
std::vector<std::string_view> closePartNames(std::string_view name);

/// "" when `name` names a part; otherwise the usage message for it:
/// "unknown part 'x'; close names: 16f877, 16f877a" (or "; known parts: ...").
std::string partNameProblem(std::string_view name);

}  // namespace tavik
