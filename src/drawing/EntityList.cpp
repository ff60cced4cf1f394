#include "EntityList.h"

#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace drawing {

namespace {

constexpr std::align_val_t kBlockAlignment{std::size_t{2} << 20};

// A block is first written entity by entity, and each 4 KB page of it costs a page fault then:
// on a virtual machine those faults are much of the time of a run. Aligned to 2 MB, a block can
// be one large page; Linux backs it so when asked. The request is a hint: refused or unknown, it
// changes nothing but the speed, and elsewhere it is not made.
void AdviseLargePage(void *block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(block, bytes, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace

void TEntityList::TReleaseBlock::operator()(TEntity *block) const {
    ::operator delete(static_cast<void *>(block), kBlockAlignment);
}

TEntityList::~TEntityList() {
    for (std::size_t i = 0; i < FSize; ++i)
        (*this)[i].~TEntity();
}

void TEntityList::push_back(TEntity entity) {
    if (FSize == FBlocks.size() * kPerBlock) {
        void *block = ::operator new(kBlockBytes, kBlockAlignment);
        AdviseLargePage(block, kBlockBytes);
        FBlocks.emplace_back(static_cast<TEntity *>(block));
    }
    new (&(*this)[FSize]) TEntity(std::move(entity));
    ++FSize;
}

} // namespace drawing
