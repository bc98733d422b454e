// The disassembler's own message texts.
#pragma once

#include <string_view>

namespace tavik {

/// In place of the mnemonic: a value within 0000h to 3FFFh that no
/// instruction uses.
inline constexpr std::string_view kNoSuchInstructionText = "該当命令がありませーん";
/// In place of the mnemonic: a value above 3FFFh.
inline constexpr std::string_view kValueOutOfRangeText = "命令数値が範囲外でーす";

/// The comment on general-purpose RAM without a label.
inline constexpr std::string_view kGeneralRamText = "ユーザＲＡＭ領域";
/// The comment on an address at which the device has no RAM.
inline constexpr std::string_view kNoRamText = "間違い！そこにはＲＡＭはないよー";

}  // namespace tavik
