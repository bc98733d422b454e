#include "common/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavik {
namespace {

// Once the heap is on large pages, blocks of every size (below a page, on
// both sides of a huge page, past where blocks used to leave the heap)
// still come back zeroed and writable to their last byte, freed and taken
// again.
TEST(LargePages, TheHeapStillGivesWholeBlocksOfEverySize) {
    useLargePagesForHeap();
    for (int round = 0; round < 2; ++round) {
        for (const std::size_t bytes : {std::size_t{1}, std::size_t{128 * 1024}, std::size_t{2 * 1024 * 1024 - 1},
                                        std::size_t{2 * 1024 * 1024 + 1}, std::size_t{40 * 1024 * 1024 + 3}}) {
            std::vector<std::uint8_t> cells(bytes);
            std::size_t nonZero = 0;
            for (const std::uint8_t c : cells) nonZero += c != 0;
            EXPECT_EQ(nonZero, 0u) << bytes;
            cells.front() = 1;
            cells.back() = 2;
            const std::vector<std::uint8_t> copy = cells;
            EXPECT_EQ(copy.back(), 2) << bytes;
        }
    }
}

}  // namespace
}  // namespace tavik
