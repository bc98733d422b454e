// The heap from its next 2 MB boundary on with transparent huge pages asked for (Linux with glibc).
#include "common/large_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define TAVIK_HEAP_ON_LARGE_PAGES 1
#endif

namespace tavik {

void useLargePagesForHeap() {
#if defined(TAVIK_HEAP_ON_LARGE_PAGES) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    constexpr std::size_t kReach = 8 * kHugePage;  // the heap a run may use, put on huge pages
    // Large blocks from the heap too, and the huge pages kept when freed.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kReach)) == 0) return;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * kReach));
    // Grows the heap over kReach and more without touching it (a block
    // taken and given back), asks for huge pages from the first 2 MB
    // boundary on, and keeps the stretch below that boundary out of use:
    // a huge page needs its whole 2 MB untouched.
    constexpr std::size_t kProbe = kReach + 2 * kHugePage;
    void* probe = std::malloc(kProbe);
    if (probe == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (start + kProbe > end) return;  // not from the heap below its break
    const std::uintptr_t boundary = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = end / kHugePage * kHugePage;
    if (last <= boundary || madvise(reinterpret_cast<void*>(boundary), last - boundary, MADV_HUGEPAGE) != 0) return;
    // The block ends right at the boundary, so that the heap's next header
    // is written on the first huge page, not on a small page of its own: a
    // block takes its size plus 8 bytes of header, rounded up to 16, and
    // starts 16 bytes before what malloc returns.
    if (boundary - start >= 64) {
        void* below = std::malloc(boundary - start + 8);  // kept, never touched
        asm volatile("" : : "r"(below) : "memory");        // and not left out by the compiler
    }
#endif
}

}  // namespace tavik
