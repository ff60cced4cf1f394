// Memory in blocks for the long lists of a run: the points of a read, the entities of a drawing.
// A list of a million points or entities takes some 40 to 60 MB, and writing it first costs a
// page fault for every 4 KB: on a virtual machine that is much of the time of a whole read or
// run. Linux backs memory with 2 MB pages where asked, some twenty faults in place of ten
// thousand, but only in whole 2 MB stretches that are asked for before they are first written.
// So a block of LargeBlock bytes or more starts on a 2 MB boundary and is asked for as it is
// allocated. The request is a hint: refused or unknown, it changes nothing but the speed, and
// elsewhere it is not made. Smaller blocks are plain ones.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace base {

inline constexpr std::size_t LargeBlock = std::size_t{2} << 20;

void *AllocateBlock(std::size_t bytes);
void FreeBlock(void *block, std::size_t bytes) noexcept;

// Bytes rounded up to whole large blocks where they are at least one, so that no large page is
// cut short at the end.
std::size_t WholeLargeBlocks(std::size_t bytes);

// A standard allocator over AllocateBlock, for a vector that grows to large blocks.
template <class T> struct TBlockAllocator {
    using value_type = T;
    TBlockAllocator() = default;
    template <class U> TBlockAllocator(const TBlockAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T *block, std::size_t n) noexcept { FreeBlock(block, n * sizeof(T)); }
    friend bool operator==(const TBlockAllocator &, const TBlockAllocator &) { return true; }
};

// The deleter of a block of Bytes bytes held by a unique_ptr.
struct TBlockFree {
    std::size_t Bytes = 0;
    void operator()(void *block) const noexcept { FreeBlock(block, Bytes); }
};

} // namespace base
