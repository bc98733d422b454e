// The robot firmware's label sets R1, R2 and R3, from one membership table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "disasm/profiles/label_set.h"

namespace tavik {

/// Which of the robot firmware's label sets carry an entry.
enum RobotLabelMembership : unsigned {
    kInR1 = 1u << 0,
    kInR2 = 1u << 1,
    kInR3 = 1u << 2,
    kInAll = kInR1 | kInR2 | kInR3,
};

/// One variable of the robot firmware: its name and gloss, and the sets that
/// carry it.
struct RobotLabel {
    std::string_view text;
    unsigned sets;
};

/// Every variable of the three firmware versions, in RAM order. R3 is the
/// common core; R1 adds the six I/O-expander cells at the end; R2 adds
/// "svwork" after "svbuf", which moves every later variable one cell up.
inline constexpr std::array<RobotLabel, 43> kRobotLabels{{
    {"w1 割り込み", kInAll},
    {"w2 割り込み", kInAll},
    {"w3 割り込み", kInAll},
    {"push1 割り込み", kInAll},
    {"push2 割り込み", kInAll},
    {"dtim0 タイマー svt サーボ", kInAll},
    {"dtim1 タイマー", kInAll},
    {"t10m タイマー", kInAll},
    {"gt10m タイマー", kInAll},
    {"phot センサ&リモコン x x ract rlock sld rtnv photr photl", kInAll},
    {"psens センサ", kInAll},
    {"rcn リモコン", kInAll},
    {"rbuf リモコン", kInAll},
    {"rdat リモコン", kInAll},
    {"rhc リモコン", kInAll},
    {"rlc リモコン", kInAll},
    {"rbts RB入出力の方向", kInAll},
    {"svmsk サーボ", kInAll},
    {"svbuf サーボ", kInAll},
    {"svwork サーボ？", kInR2},
    {"svr2 サーボ", kInAll},
    {"svr3 サーボ", kInAll},
    {"svr4 サーボ", kInAll},
    {"svr5 サーボ", kInAll},
    {"spdl モータ", kInAll},
    {"spdr モータ", kInAll},
    {"drv モータ", kInAll},
    {"ldrv モータ", kInAll},
    {"c1 繰り返し制御", kInAll},
    {"c2 繰り返し制御", kInAll},
    {"c3 繰り返し制御", kInAll},
    {"c4 繰り返し制御", kInAll},
    {"c5 繰り返し制御", kInAll},
    {"c6 繰り返し制御", kInAll},
    {"c7 繰り返し制御", kInAll},
    {"c8 繰り返し制御", kInAll},
    {"c9 繰り返し制御", kInAll},
    {"ioe_o1 拡張出力", kInR1},
    {"ioe_o2 拡張出力", kInR1},
    {"ioe_i1 拡張入力", kInR1},
    {"ioe_i2 拡張入力", kInR1},
    {"ioe_c1 拡張", kInR1},
    {"ioe_t1 拡張", kInR1},
}};

/// The number of robot labels that a set carries.
constexpr std::size_t robotLabelCount(unsigned set) {
    std::size_t count = 0;
    for (const RobotLabel& label : kRobotLabels) count += (label.sets & set) != 0 ? 1 : 0;
    return count;
}

/// The entries of one set, in RAM order.
template <unsigned Set>
constexpr std::array<std::string_view, robotLabelCount(Set)> robotLabels() {
    std::array<std::string_view, robotLabelCount(Set)> labels{};
    std::size_t next = 0;
    for (const RobotLabel& label : kRobotLabels) {
        if ((label.sets & Set) != 0) labels[next++] = label.text;
    }
    return labels;
}

inline constexpr auto kRobotLabelsR1 = robotLabels<kInR1>();
inline constexpr auto kRobotLabelsR2 = robotLabels<kInR2>();
inline constexpr auto kRobotLabelsR3 = robotLabels<kInR3>();

inline constexpr LabelSet kLabelSetR1{.name = "R1", .labels = kRobotLabelsR1};
inline constexpr LabelSet kLabelSetR2{.name = "R2", .labels = kRobotLabelsR2};
inline constexpr LabelSet kLabelSetR3{.name = "R3", .labels = kRobotLabelsR3};

static_assert(kRobotLabelsR1.size() == 42);
static_assert(kRobotLabelsR2.size() == 37);
static_assert(kRobotLabelsR3.size() == 36);

}  // namespace tavik
