// TBoxGrid finds every pair of boxes that share a point, each pair once, in time that grows with
// the boxes and the pairs found: a uniform grid whose cell is about the size of a typical box.
// A box goes into every cell it covers, so a box far larger than the others costs cells, not
// comparisons with every other box; should the boxes cover too many cells, the cells grow. A pair
// is reported from the bucket of the one cell that holds the lower left corner of the two boxes'
// common part. Cells are hashed into buckets, a box into each bucket once, by a counting sort into
// one flat array of box numbers.
#pragma once

#include "base/BlockAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct TGridBox {
    float MinX = 0;
    float MinY = 0;
    float MaxX = 0;
    float MaxY = 0;
};

inline bool BoxesMeet(const TGridBox &a, const TGridBox &b) {
    return !(a.MaxX < b.MinX || b.MaxX < a.MinX || a.MaxY < b.MinY || b.MaxY < a.MinY);
}

class TBoxGrid {
public:
    // Keeps `boxes`, which must outlive the grid.
    explicit TBoxGrid(std::span<const TGridBox> boxes);

    // Calls `pair(i, j)`, i < j, once for every two boxes that meet, in no particular order.
    template <class F> void ForEachMeetingPair(F &&pair) const {
        for (std::uint32_t bucket = 0; bucket + 1 < FStarts.size(); ++bucket) {
            const std::uint32_t *first = FEntries.data() + FStarts[bucket];
            const std::uint32_t *last = FEntries.data() + FStarts[bucket + 1];
            for (const std::uint32_t *a = first; a != last; ++a)
                for (const std::uint32_t *b = a + 1; b != last; ++b)
                    if (BoxesMeet(FBoxes[*a], FBoxes[*b]) &&
                        CornerBucket(FBoxes[*a], FBoxes[*b]) == bucket)
                        pair(std::min(*a, *b), std::max(*a, *b));
        }
    }

private:
    // Large blocks, left unwritten until the counting sort fills them.
    template <class T> struct TRawBlocks : base::TBlockAllocator<T> {
        template <class U> struct rebind { using other = TRawBlocks<U>; };
        TRawBlocks() = default;
        template <class U> TRawBlocks(const TRawBlocks<U> &) noexcept {}
        template <class U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
        template <class U, class... A> void construct(U *at, A &&...args) {
            ::new (static_cast<void *>(at)) U(std::forward<A>(args)...);
        }
    };
    std::span<const TGridBox> FBoxes;
    double FOriginX = 0;
    double FOriginY = 0;
    double FPerWidth = 1; // cells a drawing unit
    double FPerHeight = 1;
    std::uint32_t FMask = 0; // buckets less one
    bool FRowsApart = false; // the cells of a row and the next are never in one bucket
    std::vector<std::uint32_t, TRawBlocks<std::uint32_t>> FEntries; // box numbers by bucket
    // Where each bucket's entries start, and the end.
    std::vector<std::uint32_t, TRawBlocks<std::uint32_t>> FStarts;

    // The cell of a coordinate: monotonic, so that the cells a box covers hold every point of it;
    // far out, cells merge rather than overflow.
    static std::int32_t Cell(float at, double origin, double perUnit) {
        constexpr double Last = std::int32_t{1} << 30;
        const double cell = std::floor((static_cast<double>(at) - origin) * perUnit);
        return cell > 0 ? static_cast<std::int32_t>(std::min(cell, Last)) : 0;
    }
    struct TCells {
        std::int32_t X0, X1, Y0, Y1;
    };
    TCells CellsOf(const TGridBox &box) const {
        return {Cell(box.MinX, FOriginX, FPerWidth), Cell(box.MaxX, FOriginX, FPerWidth),
                Cell(box.MinY, FOriginY, FPerHeight), Cell(box.MaxY, FOriginY, FPerHeight)};
    }
    // Neighbouring cells of a row go to neighbouring buckets, so that boxes written row by row
    // fill the buckets nearly in order; rows are spread by a large odd factor.
    std::uint32_t Bucket(std::int32_t x, std::int32_t y) const {
        return (static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) * 0x9E3779B1u) &
               FMask;
    }
    // The bucket of the cell that holds the lower left corner of what `a` and `b` share.
    std::uint32_t CornerBucket(const TGridBox &a, const TGridBox &b) const {
        return Bucket(Cell(std::max(a.MinX, b.MinX), FOriginX, FPerWidth),
                      Cell(std::max(a.MinY, b.MinY), FOriginY, FPerHeight));
    }
    // The buckets of a box's cells, each once, into `buckets`.
    void BucketsOf(const TGridBox &box, std::vector<std::uint32_t> &buckets) const;
};
