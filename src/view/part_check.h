// Whether the part a document is read for fits the file: the viewer's warning bar says when it does not.
#pragma once

#include <string>

#include "identify/part_misfit.h"
#include "parts/part.h"

namespace tavik {

struct WorkControl;

/// How many better parts the warning bar offers to switch to.
inline constexpr std::size_t kPartSwitches = 3;

/// Reads `path` again for what it says of its part and weighs `part` against
/// it, as `tavik-cli list --device` does; the better classes are named only
/// when strong evidence stands against `part`, and only classic parts (the
/// ones the viewer shows). A file that cannot be read, or a stop asked
/// through `control`, gives a fit: the loading says what is wrong.
PartMisfit checkPartFit(const std::string& path, const Part& part, WorkControl* control = nullptr);

}  // namespace tavik
