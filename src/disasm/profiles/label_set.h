// LabelSet: names for the general RAM cells of one firmware.
#pragma once

#include <span>
#include <string_view>

namespace tavik {

/// Names for the general RAM cells of one firmware: entry k is the comment of
/// the address firstGeneral + k of the device the set is carried with.
struct LabelSet {
    std::string_view name;
    std::span<const std::string_view> labels;
};

/// What a program without a label set carries: no entry at all.
inline constexpr LabelSet kNoLabels{.name = "no labels", .labels = {}};

}  // namespace tavik
