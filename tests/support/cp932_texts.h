#pragma once

#include <string>

namespace tavik::test {

/// A listing text and its bytes in code page 932, written out by hand so
/// that tests do not lean on the converter they check.
struct Cp932Text {
    std::string utf8;
    std::string cp932;
};

inline const Cp932Text kGeneralRamCp932{
    "ユーザＲＡＭ領域", "\x83\x86\x81\x5b\x83\x55\x82\x71\x82\x60\x82\x6c\x97\xcc\x88\xe6"};
inline const Cp932Text kNoSuchInstructionCp932{
    "該当命令がありませーん",
    "\x8a\x59\x93\x96\x96\xbd\x97\xdf\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x81\x5b\x82\xf1"};

}  // namespace tavik::test
