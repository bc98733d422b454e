#pragma once

namespace tavik {

/// The paths a program's window starts with; tavik-cli takes the same ones
/// when none are given.
struct DefaultPaths {
    const char* input;
    const char* output;
};

inline constexpr DefaultPaths kDisasmPaths{"work.obj", "disasm.prn"};
inline constexpr DefaultPaths kUnhexPaths{"inhx8m.obj", "hexhlo.obj"};
inline constexpr DefaultPaths kWordjoinPaths{"hexhlo.obj", "hexhlr.obj"};
inline constexpr DefaultPaths kWordsplitPaths{"hexhlr.obj", "hexhlo.obj"};
inline constexpr DefaultPaths kMkhexPaths{"hexhl.obj", "inhx8m.obj"};

}  // namespace tavik
