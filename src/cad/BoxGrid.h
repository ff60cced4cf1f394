// TBoxGrid finds every pair of boxes that share a point, each pair once, in time that grows with
// the boxes and the pairs found: a uniform grid whose cell is about the size of a typical box.
// A box goes into every cell it covers, so a box far larger than the others costs cells, not
// comparisons with every other box; should the boxes cover too many cells, the cells grow. A pair
// is reported from the bucket of the one cell that holds the lower left corner of the two boxes'
// common part. Cells are hashed into buckets, a box into each bucket once, by a counting sort into
// one flat array of box numbers. A box can also ask which boxes of the grid it meets.
#pragma once

#include "base/BlockAllocator.h"
#include "base/FieldsByName.h"
#include "base/Hash.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Lower left corner, then upper right; made with the fields named (base::TFieldsByName).
struct TGridBox {
    [[no_unique_address]] base::TFieldsByName ByName{};
    float MinX = 0;
    float MinY = 0;
    float MaxX = 0;
    float MaxY = 0;
};

static_assert(sizeof(TGridBox) == 16, "the grids keep a box for every label: four floats");

inline bool BoxesMeet(const TGridBox &a, const TGridBox &b) {
    return !(a.MaxX < b.MinX || b.MaxX < a.MinX || a.MaxY < b.MinY || b.MaxY < a.MinY);
}

class TBoxGrid {
public:
    // Keeps `boxes`, which must outlive the grid. Cells of about two typical boxes.
    explicit TBoxGrid(std::span<const TGridBox> boxes);
    // Cells of the given size, for boxes that other boxes ask about (points asked about by labels).
    TBoxGrid(std::span<const TGridBox> boxes, double cellWidth, double cellHeight);

    double CellWidth() const { return 1 / FPerWidth; }
    double CellHeight() const { return 1 / FPerHeight; }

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

    // Calls `bucket(b, entries)` with each bucket that holds a cell `query` covers, each once,
    // until it returns false; false when it was stopped. The entries are box numbers, ascending
    // unless SortBuckets ordered them otherwise; not every box of a bucket meets `query`.
    // `scratch` is room the call may use.
    template <class F>
    bool ForEachBucketOf(const TGridBox &query, std::vector<std::uint32_t> &scratch,
                         F &&bucket) const {
        return ForEachBucketOfCells(CellsOf(query), scratch, [&](std::uint32_t b) {
            return bucket(b, std::span<const std::uint32_t>(FEntries.data() + FStarts[b],
                                                            FEntries.data() + FStarts[b + 1]));
        });
    }
    // Whether `bucket` is the one bucket that settles the pair of `a` and `b`, which meet: a pair
    // met in several buckets counts in this one only.
    bool Settles(std::uint32_t bucket, const TGridBox &a, const TGridBox &b) const {
        return CornerBucket(a, b) == bucket;
    }
    // Orders the entries of every bucket of more than `fewest` entries by `less` (on box numbers).
    template <class Less> void SortBuckets(std::size_t fewest, Less less) {
        for (std::size_t b = 0; b + 1 < FStarts.size(); ++b)
            if (FStarts[b + 1] - FStarts[b] > fewest)
                std::sort(FEntries.begin() + FStarts[b], FEntries.begin() + FStarts[b + 1], less);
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
    std::int32_t FLastX = 0; // the last cells that hold a box: a box beyond covers no more
    std::int32_t FLastY = 0;
    std::uint32_t FMask = 0; // buckets less one
    bool FRowsApart = false; // the cells of a row and the next are never in one bucket
    std::vector<std::uint32_t, TRawBlocks<std::uint32_t>> FEntries; // box numbers by bucket
    // Where each bucket's entries start, and the end.
    std::vector<std::uint32_t, TRawBlocks<std::uint32_t>> FStarts;

    // The cell of a coordinate: monotonic, so that the cells a box covers hold every point of it;
    // far out, cells merge rather than overflow. Only a positive place is truncated, which is its
    // floor: cheaper than rounding down every coordinate the grid is asked about.
    static std::int32_t Cell(float at, double origin, double perUnit) {
        constexpr double Last = std::int32_t{1} << 30;
        const double cell = (static_cast<double>(at) - origin) * perUnit;
        return cell > 0 ? static_cast<std::int32_t>(std::min(cell, Last)) : 0;
    }
    struct TCells {
        std::int32_t X0, X1, Y0, Y1;
    };
    TCells CellsOf(const TGridBox &box) const {
        return {Cell(box.MinX, FOriginX, FPerWidth),
                std::min(Cell(box.MaxX, FOriginX, FPerWidth), FLastX),
                Cell(box.MinY, FOriginY, FPerHeight),
                std::min(Cell(box.MaxY, FOriginY, FPerHeight), FLastY)};
    }
    // Neighbouring cells of a row go to neighbouring buckets, so that boxes written row by row
    // fill the buckets nearly in order; rows are spread by a large odd factor.
    std::uint32_t Bucket(std::int32_t x, std::int32_t y) const {
        return (static_cast<std::uint32_t>(x) +
                static_cast<std::uint32_t>(y) * base::GoldenRatio32) &
               FMask;
    }
    // The bucket of the cell that holds the lower left corner of what `a` and `b` share.
    std::uint32_t CornerBucket(const TGridBox &a, const TGridBox &b) const {
        return Bucket(Cell(std::max(a.MinX, b.MinX), FOriginX, FPerWidth),
                      Cell(std::max(a.MinY, b.MinY), FOriginY, FPerHeight));
    }
    void Fill(double maxX, double maxY);
    // Calls `bucket` with the bucket of each of `cells`, each bucket once, until it returns false;
    // false when it was stopped. `scratch` is room the call may use.
    template <class F>
    bool ForEachBucketOfCells(const TCells &cells, std::vector<std::uint32_t> &scratch,
                              F &&bucket) const {
        // Within two by two cells, the buckets differ where rows are not one bucket apart: most
        // boxes, asked about without gathering and sorting their buckets.
        if (FRowsApart && cells.X1 - cells.X0 <= 1 && cells.Y1 - cells.Y0 <= 1) {
            for (std::int32_t y = cells.Y0; y <= cells.Y1; ++y)
                for (std::int32_t x = cells.X0; x <= cells.X1; ++x)
                    if (!bucket(Bucket(x, y)))
                        return false;
            return true;
        }
        BucketsOf(cells, scratch);
        for (const std::uint32_t b : scratch)
            if (!bucket(b))
                return false;
        return true;
    }
    // The buckets of `cells`, each once, into `buckets`.
    void BucketsOf(const TCells &cells, std::vector<std::uint32_t> &buckets) const;
};
