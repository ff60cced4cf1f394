/*
 * Blocks under LargeBlock come from plain operator new. Larger ones are aligned to LargeBlock and,
 * on Linux, marked for huge pages. FreeBlock must get the byte count the block was allocated with,
 * because that size picks the matching delete.
 */
#include "base/BlockAllocator.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace base {

void *AllocateBlock(std::size_t bytes) {
    if (bytes < LargeBlock)
        return ::operator new(bytes);
    void *const block = ::operator new (bytes, std::align_val_t{LargeBlock});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The hint is rounded down to whole large blocks: for 5 MB it covers 4 MB, leaving out the
    // partial page at the end.
    madvise(block, bytes / LargeBlock * LargeBlock, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeBlock(void *block, std::size_t bytes) noexcept {
    if (bytes >= LargeBlock)
        ::operator delete (block, std::align_val_t{LargeBlock});
    else
        ::operator delete(block);
}

std::size_t WholeLargeBlocks(std::size_t bytes) {
    // Sizes within one large block of the top of size_t are returned unrounded, since rounding
    // them up would overflow.
    if (bytes < LargeBlock || bytes > std::numeric_limits<std::size_t>::max() - LargeBlock)
        return bytes;
    return (bytes + LargeBlock - 1) / LargeBlock * LargeBlock;
}

} // namespace base
