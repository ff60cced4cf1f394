/*
 * Tests the block allocator. Blocks of at least LargeBlock bytes start on a LargeBlock boundary.
 * TBlockAllocator lets a std::vector take its storage from these blocks, moving contents as it
 * grows. WholeLargeBlocks rounds a size up to whole large blocks.
 */
#include "base/BlockAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BlockAllocator, LargeBlocksStartOnTheirBoundaryAndKeepWhatIsWritten) {
    for (const std::size_t bytes : {std::size_t{64}, base::LargeBlock, 3 * base::LargeBlock + 5}) {
        void *const block = base::AllocateBlock(bytes);
        if (bytes >= base::LargeBlock) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % base::LargeBlock, 0u) << bytes;
        }
        // Writing the last byte checks that the whole requested size is usable; FreeBlock gets the
        // same size that was allocated.
        static_cast<char *>(block)[bytes - 1] = 'x';
        base::FreeBlock(block, bytes);
    }
    // A vector that grows from small blocks into large ones moves its contents along.
    std::vector<std::uint64_t, base::TBlockAllocator<std::uint64_t>> values;
    // LargeBlock/4 values of eight bytes fill twice LargeBlock bytes, so by the end the vector
    // lives in a large block and its data must be aligned.
    for (std::uint64_t i = 0; i < base::LargeBlock / 4; ++i)
        values.push_back(i);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % base::LargeBlock, 0u);
    for (std::uint64_t i = 0; i < values.size(); i += 4099)
        ASSERT_EQ(values[i], i);
}

TEST(BlockAllocator, WholeLargeBlocks) {
    constexpr std::size_t large = base::LargeBlock;
    const struct {
        std::size_t Bytes, Whole;
    } cases[] = {{0, 0},
                 {100, 100},
                 {large - 1, large - 1},
                 {large, large},
                 {large + 1, 2 * large},
                 {5 * large - 7, 5 * large},
                 {SIZE_MAX, SIZE_MAX}};
    // Sizes below one large block stay as they are; larger ones round up to the next multiple, so
    // 5*large-7 gives 5*large; SIZE_MAX stays SIZE_MAX instead of wrapping round to zero.
    for (const auto &c : cases)
        EXPECT_EQ(base::WholeLargeBlocks(c.Bytes), c.Whole) << c.Bytes;
}

} // namespace
