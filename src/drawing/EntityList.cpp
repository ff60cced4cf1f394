/*
 * Grows the list block by block, constructing each entity in raw storage and destroying each one
 * itself, since freeing a block runs no destructors.
 */
#include "EntityList.h"

#include <new>
#include <utility>

namespace drawing {

TEntityList::~TEntityList() {
    for (std::size_t i = 0; i < FSize; ++i)
        (*this)[i].~TEntity();
}

TEntityList::TSnapshot TEntityList::Snapshot() const {
    TSnapshot snapshot;
    snapshot.FBlocks.reserve(FBlocks.size());
    for (const auto &block : FBlocks)
        snapshot.FBlocks.push_back(block.get());
    snapshot.FSize = FSize;
    return snapshot;
}

void TEntityList::push_back(TEntity entity) {
    // Full when FSize reaches the blocks' capacity, which is 0 for an empty list.
    if (FSize == FBlocks.size() * kPerBlock)
        FBlocks.emplace_back(static_cast<TEntity *>(base::AllocateBlock(kBlockBytes)),
                             base::TBlockFree{kBlockBytes});
    new (&(*this)[FSize]) TEntity(std::move(entity));
    ++FSize;
}

} // namespace drawing
