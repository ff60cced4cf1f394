// TBoxIndex finds the items whose boxes meet an area, without looking at every item: the boxes
// of a drawing's entities (so that a view of part of a drawing paints only what lies in it), or
// of outlines laid over it. Items are numbered in the order they were added; a box may change
// later. The boxes are kept in single precision about an origin of the first box, widened
// outwards, so that an item is never missed but may be found where it only nearly lies: whoever
// paints what is found still tests each item exactly.
//
// The boxes added since the last packing are searched one by one. Pack sorts every box along a
// Hilbert curve into a tree of 16 boxes a node (about 21 bytes an item); PackIfWorthwhile sorts
// only the boxes added or grown since into a tree of their own, once they are many, so that an
// index growing by the million never stops its owner for long to pack it all over.
#pragma once

#include "drawing/DrawingExtents.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace drawing {

class TBoxIndex {
public:
    struct TBox {
        float MinX, MinY, MaxX, MaxY;
    };
    struct TEntry {
        TBox Box;
        std::uint32_t Item;
    };

    // Adds the next item; extents without a finite point are found everywhere.
    void Add(const TExtents &extents);
    // The item covers `extents` too (it is found where it was and where it is now).
    void Grow(std::size_t item, const TExtents &extents);
    std::size_t Size() const { return FSize; }

    void Pack();
    // The boxes added or grown since the last packing into a tree of their own.
    void PackAdded();
    void PackIfWorthwhile();

    // The memory the index holds.
    std::size_t Bytes() const;

    // What the index holds now, searchable on another thread while items are added or changed
    // here: it reads no entry of an item added after it, and an item it holds is changed here
    // only once its readers have stopped (as TDrawing's guards arrange for entities).
    class TSnapshot {
    public:
        std::size_t Size() const { return FSize; }
        // Sets the bit of every item whose box may meet the area (drawing units) in `found`,
        // which holds (Size() + 63) / 64 words.
        void Find(const TExtents &area, std::vector<std::uint64_t> &found) const;
        // Calls `found` with each such item and its box as the index keeps it (drawing units,
        // holding the item's own), in the index's order rather than the items': for a caller
        // that the kept box tells enough about most items, without looking them up. An item
        // whose box grew after it was added comes once for each box it is kept with.
        using TFoundBox = std::function<void(std::size_t item, const TExtents &box)>;
        void Find(const TExtents &area, const TFoundBox &found) const;

    private:
        friend class TBoxIndex;
        struct TTree;
        struct TChunk;
        double FOriginX = 0, FOriginY = 0;
        std::vector<std::shared_ptr<const TTree>> FTrees;
        std::vector<std::shared_ptr<const TChunk>> FAdded, FMoved;
        std::size_t FAddedCount = 0, FMovedCount = 0;
        std::size_t FSize = 0;

        template <class F> void Walk(const TExtents &area, F &&visit) const;
    };
    // Of the first `items` items (all when more): those whose boxes are no longer grown in place.
    TSnapshot Snapshot(std::size_t items = static_cast<std::size_t>(-1)) const;

private:
    using TTree = TSnapshot::TTree;
    using TChunk = TSnapshot::TChunk;

    bool FHasOrigin = false;
    double FOriginX = 0, FOriginY = 0;
    std::size_t FSize = 0;
    // Items 0 .. FPackedItems - 1 are in the trees (an item is found where any of its entries is,
    // in whichever tree).
    std::vector<std::shared_ptr<const TTree>> FTrees;
    std::size_t FPackedItems = 0;
    // Entries outside the trees: the items added since the last packing, in order, and the boxes
    // that items in the trees grew by.
    std::vector<std::shared_ptr<TChunk>> FAdded, FMoved;
    std::size_t FAddedCount = 0, FMovedCount = 0;

    TBox BoxOf(const TExtents &extents);
    void ClearLoose();
    static std::shared_ptr<const TTree> Build(std::vector<TEntry> entries);
    static void Append(std::vector<std::shared_ptr<TChunk>> &chunks, std::size_t &count,
                       const TEntry &entry);
};

} // namespace drawing
