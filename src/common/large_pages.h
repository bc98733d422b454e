// The heap on large pages: one fault for each 2 MB that a run first touches, not one for each 4 KB.
#pragma once

namespace tavik {

/// Puts the heap, from its next 2 MB boundary on, on transparent huge pages
/// (Linux with glibc; elsewhere, and under AddressSanitizer, nothing): a
/// whole-program analysis touches a few megabytes once from start to end,
/// and on a virtual machine the faults of 4 KB pages were most of a short
/// run's time. Blocks up to 32 MB then come from the heap too, and the heap
/// keeps up to 64 MB of what is freed rather than giving it back to the
/// system. Without huge pages the heap works as before. Called once, first
/// thing in `main`.
void useLargePagesForHeap();

}  // namespace tavik
