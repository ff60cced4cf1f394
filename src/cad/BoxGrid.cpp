#include "cad/BoxGrid.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace {

// Cells about twice a typical box on each side: a box then falls into 2.25 cells on average.
constexpr double CellsPerBox = 2;
// Beyond this many entries a box on average, the cells grow.
constexpr std::uint64_t MostEntriesPerBox = 8;
// Boxes looked at for the typical size.
constexpr std::size_t Sample = 1024;

// The median of `size` over an even sample of the boxes.
template <class F> double TypicalSize(std::span<const TGridBox> boxes, F size) {
    std::vector<double> sizes;
    const std::size_t step = std::max<std::size_t>(1, boxes.size() / Sample);
    for (std::size_t i = 0; i < boxes.size(); i += step)
        sizes.push_back(size(boxes[i]));
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
}

} // namespace

namespace {

struct TExtent {
    double MinX, MinY, MaxX, MaxY;
};

TExtent ExtentOf(std::span<const TGridBox> boxes) {
    TExtent e{boxes[0].MinX, boxes[0].MinY, boxes[0].MaxX, boxes[0].MaxY};
    for (const TGridBox &box : boxes) {
        e.MinX = std::min<double>(e.MinX, box.MinX);
        e.MinY = std::min<double>(e.MinY, box.MinY);
        e.MaxX = std::max<double>(e.MaxX, box.MaxX);
        e.MaxY = std::max<double>(e.MaxY, box.MaxY);
    }
    return e;
}

void CheckCount(std::size_t count) {
    if (count >= std::numeric_limits<std::uint32_t>::max() / MostEntriesPerBox)
        throw std::length_error("Too many boxes for the grid.");
}

} // namespace

TBoxGrid::TBoxGrid(std::span<const TGridBox> boxes) : FBoxes(boxes) {
    const std::size_t count = boxes.size();
    CheckCount(count);
    if (count == 0) {
        FStarts.assign(1, 0);
        return;
    }
    const TExtent e = ExtentOf(boxes);
    FOriginX = e.MinX;
    FOriginY = e.MinY;
    // A cell of some typical boxes, at most 2^30 cells across all boxes; where they have no size
    // (points only), about one box a cell.
    const double across = std::sqrt(static_cast<double>(count));
    const double least = std::max(e.MaxX - FOriginX, e.MaxY - FOriginY) / (std::int32_t{1} << 30);
    const auto cellSize = [&](double typical, double extent) {
        const double size = std::max(typical > 0 ? typical * CellsPerBox : extent / across, least);
        return size > 0 ? size : 1.0;
    };
    const auto width = [](const TGridBox &b) { return double{b.MaxX} - b.MinX; };
    const auto height = [](const TGridBox &b) { return double{b.MaxY} - b.MinY; };
    FPerWidth = 1 / cellSize(TypicalSize(boxes, width), e.MaxX - FOriginX);
    FPerHeight = 1 / cellSize(TypicalSize(boxes, height), e.MaxY - FOriginY);
    Fill(e.MaxX, e.MaxY);
}

TBoxGrid::TBoxGrid(std::span<const TGridBox> boxes, double cellWidth, double cellHeight)
    : FBoxes(boxes) {
    CheckCount(boxes.size());
    if (boxes.empty()) {
        FStarts.assign(1, 0);
        return;
    }
    const TExtent e = ExtentOf(boxes);
    FOriginX = e.MinX;
    FOriginY = e.MinY;
    // At most 2^30 cells across.
    const double least = std::max(e.MaxX - FOriginX, e.MaxY - FOriginY) / (std::int32_t{1} << 30);
    FPerWidth = 1 / std::max({cellWidth, least, std::numeric_limits<double>::min()});
    FPerHeight = 1 / std::max({cellHeight, least, std::numeric_limits<double>::min()});
    Fill(e.MaxX, e.MaxY);
}

void TBoxGrid::Fill(double maxX, double maxY) {
    const std::span<const TGridBox> boxes = FBoxes;
    const std::size_t count = boxes.size();
    const std::size_t buckets = std::bit_ceil(count);
    FMask = static_cast<std::uint32_t>(buckets - 1);
    const std::uint32_t row = Bucket(0, 1);
    FRowsApart = buckets >= 4 && row != 0 && row != 1 && row != FMask;
    FStarts.resize(buckets + 1);
    // Each bucket's entries counted; where the boxes would cover too many cells, the cells grow.
    const std::uint64_t limit = MostEntriesPerBox * count;
    std::vector<std::uint32_t> cellBuckets;
    std::uint64_t entries = 0;
    for (;;) {
        FLastX = Cell(static_cast<float>(maxX), FOriginX, FPerWidth);
        FLastY = Cell(static_cast<float>(maxY), FOriginY, FPerHeight);
        std::fill(FStarts.begin(), FStarts.end(), 0u);
        entries = 0;
        for (const TGridBox &box : boxes) {
            const TCells cells = CellsOf(box);
            entries += static_cast<std::uint64_t>(cells.X1 - cells.X0 + 1) *
                       static_cast<std::uint64_t>(cells.Y1 - cells.Y0 + 1);
            if (entries > limit)
                break;
            ForEachBucketOfCells(cells, cellBuckets, [&](std::uint32_t bucket) {
                ++FStarts[bucket + 1];
                return true;
            });
        }
        if (entries <= limit)
            break;
        FPerWidth /= 2;
        FPerHeight /= 2;
    }
    for (std::size_t b = 1; b <= buckets; ++b)
        FStarts[b] += FStarts[b - 1];
    // Each bucket's start moves on as it fills, to where the next one starts; then all shift back.
    FEntries.resize(FStarts[buckets]);
    for (std::size_t i = 0; i < count; ++i) {
        ForEachBucketOfCells(CellsOf(boxes[i]), cellBuckets, [&](std::uint32_t bucket) {
            FEntries[FStarts[bucket]++] = static_cast<std::uint32_t>(i);
            return true;
        });
    }
    std::copy_backward(FStarts.begin(), FStarts.end() - 1, FStarts.end());
    FStarts[0] = 0;
}

void TBoxGrid::BucketsOf(const TCells &cells, std::vector<std::uint32_t> &buckets) const {
    buckets.clear();
    for (std::int32_t y = cells.Y0; y <= cells.Y1; ++y)
        for (std::int32_t x = cells.X0; x <= cells.X1; ++x)
            buckets.push_back(Bucket(x, y));
    if (buckets.size() > 1) {
        std::ranges::sort(buckets);
        buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
    }
}
