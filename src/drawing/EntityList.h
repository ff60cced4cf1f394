// The entities of a drawing in the order they were made, in blocks of 2 MB (base::LargeBlock,
// each asked for as a large page). A run of several hundred thousand entities grows it without
// ever moving or touching again the ones already made, and each block is one allocation (a
// deque's blocks hold four entities each). It reads as a standard sequence: size, operator[],
// iteration.
#pragma once

#include "Entity.h"

#include "base/BlockAllocator.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace drawing {

class TEntityList {
public:
    TEntityList() = default;
    ~TEntityList();
    TEntityList(const TEntityList &) = delete;
    TEntityList &operator=(const TEntityList &) = delete;

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const TEntity &operator[](std::size_t index) const {
        return FBlocks[index / kPerBlock].get()[index % kPerBlock];
    }
    TEntity &operator[](std::size_t index) {
        return FBlocks[index / kPerBlock].get()[index % kPerBlock];
    }
    const TEntity &back() const { return (*this)[FSize - 1]; }
    void push_back(TEntity entity);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TEntity;
        using difference_type = std::ptrdiff_t;
        using pointer = const TEntity *;
        using reference = const TEntity &;

        const_iterator() = default;
        const_iterator(const TEntityList *list, std::size_t index) : FList(list), FIndex(index) {}
        reference operator*() const { return (*FList)[FIndex]; }
        pointer operator->() const { return &(*FList)[FIndex]; }
        const_iterator &operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++FIndex;
            return before;
        }
        bool operator==(const const_iterator &other) const { return FIndex == other.FIndex; }

    private:
        const TEntityList *FList = nullptr;
        std::size_t FIndex = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSize}; }

    // The entities made so far, for a reader on another thread while more are added here: it
    // holds the blocks' addresses, which never change, and reads no entity made after it.
    // Whoever changes one of its entities in place stops that reader first (TDrawing's guards).
    class TSnapshot {
    public:
        TSnapshot() = default;
        std::size_t size() const { return FSize; }
        const TEntity &operator[](std::size_t index) const {
            return FBlocks[index / kPerBlock][index % kPerBlock];
        }

    private:
        friend class TEntityList;
        std::vector<const TEntity *> FBlocks;
        std::size_t FSize = 0;
    };
    TSnapshot Snapshot() const;

private:
    static constexpr std::size_t kBlockBytes = base::LargeBlock;
    static constexpr std::size_t kPerBlock = kBlockBytes / sizeof(TEntity);

    // Raw storage: the entities in it are constructed by push_back and destroyed by the list.
    std::vector<std::unique_ptr<TEntity, base::TBlockFree>> FBlocks;
    std::size_t FSize = 0;
};

} // namespace drawing
