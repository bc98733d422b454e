// The parts tavik knows, and finding one by name.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parts/gputils_catalogue.h"
#include "parts/part.h"
#include "parts/pic16f62x_family.h"
#include "parts/pic16f84_family.h"
#include "parts/pic16f87x_family.h"

namespace tavik {

/// Every built-in part, in the order the parts list shows them.
inline constexpr std::array<const Part*, 15> kParts{
    &kPic16F84Part,   &kPic16F84APart,  &kPic16F627Part,  &kPic16F628Part,  &kPic16F627APart, &kPic16F628APart, &kPic16F648APart, &kPic16F873Part,
    &kPic16F874Part,  &kPic16F876Part,  &kPic16F877Part,  &kPic16F873APart, &kPic16F874APart, &kPic16F876APart, &kPic16F877APart,
};

/// The built-in part named `name`, written "16f877a", "pic16f877a",
/// "PIC16F877A" or "p16f877a" (any letter case); null when there is none.
const Part* findPart(std::string_view name);

/// A part and whatever keeps its tables alive (nothing for a built-in part).
using PartHandle = std::shared_ptr<const Part>;

/// Where a part's data comes from.
enum class PartSource { BuiltIn, Gputils };

/// The part named `name`: built in first, else read from gputils' files in
/// `folders`; null when neither has it. Throws PartDataError for a part file
/// that is not what it should be.
PartHandle lookupPart(std::string_view name, const GputilsFolders& folders);

/// The same, with the folders from the environment.
PartHandle lookupPart(std::string_view name);

/// Whether the part is one of the built-in ones.
bool isBuiltIn(const Part& part);

/// The keys of the parts whose names come close to `name` (a few letters
/// apart, or one holding the other), closest first; empty when none does.
std::vector<std::string_view> closePartNames(std::string_view name);

/// "" when `name` names a part, built in or in gputils' files; otherwise the
/// usage message for it: "unknown part 'x'; close names: 16f877, 16f877a" (or
/// "; known parts: ..."), or for a part name gputils' files would answer
/// when there are none, "no gputils data for PIC16F887 (install ...); built in: ...";
/// or the fault of a bad part file.
std::string partNameProblem(std::string_view name, const GputilsFolders& folders);

/// The same, with the folders from the environment.
std::string partNameProblem(std::string_view name);

}  // namespace tavik
