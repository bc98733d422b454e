// Large arrays on large pages: one fault for each 2 MB that a run first touches, not one for each 4 KB.
#pragma once

#include <cstddef>

namespace tavik {

/// Memory for an array of `bytes` bytes. From 128 KB on, and where the
/// system has transparent huge pages, it is mapped on 2 MB boundaries and
/// the kernel is asked to back it with huge pages: a whole-program
/// analysis touches a few megabytes once from start to end, and on a
/// virtual machine the faults of 4 KB pages were most of a short run's time.
/// Smaller arrays, and systems without huge pages, take the usual heap.
/// Throws std::bad_alloc when there is no memory.
void* allocateLarge(std::size_t bytes);
/// Gives back what allocateLarge(bytes) returned.
void freeLarge(void* memory, std::size_t bytes) noexcept;

/// A standard allocator over allocateLarge, for vectors of per-word state.
template <typename T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) noexcept { freeLarge(memory, n * sizeof(T)); }

    template <typename U>
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace tavik
