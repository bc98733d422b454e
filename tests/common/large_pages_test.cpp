#include "common/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavik {
namespace {

// Sizes on both sides of the point where arrays leave the heap, and of a
// huge page: each array comes back zeroed and writable to its last byte.
TEST(LargePages, ArraysOfEverySizeAreZeroedAndWholeUntilFreed) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{128 * 1024 - 1}, std::size_t{128 * 1024},
                                    std::size_t{2 * 1024 * 1024 - 1}, std::size_t{2 * 1024 * 1024},
                                    std::size_t{2 * 1024 * 1024 + 1}, std::size_t{5 * 1024 * 1024 + 3}}) {
        std::vector<std::uint8_t, LargePageAllocator<std::uint8_t>> cells(bytes);
        std::size_t nonZero = 0;
        for (const std::uint8_t c : cells) nonZero += c != 0;
        EXPECT_EQ(nonZero, 0u) << bytes;
        cells.front() = 1;
        cells.back() = 2;
        std::vector<std::uint8_t, LargePageAllocator<std::uint8_t>> copy = cells;
        EXPECT_EQ(copy.back(), 2) << bytes;
    }
}

}  // namespace
}  // namespace tavik
