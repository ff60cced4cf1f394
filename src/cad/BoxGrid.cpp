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

TBoxGrid::TBoxGrid(std::span<const TGridBox> boxes) : FBoxes(boxes) {
    const std::size_t count = boxes.size();
    if (count >= std::numeric_limits<std::uint32_t>::max() / MostEntriesPerBox)
        throw std::length_error("Too many boxes for the grid.");
    if (count == 0) {
        FStarts.assign(1, 0);
        return;
    }
    double maxX = boxes[0].MaxX;
    double maxY = boxes[0].MaxY;
    FOriginX = boxes[0].MinX;
    FOriginY = boxes[0].MinY;
    for (const TGridBox &box : boxes) {
        FOriginX = std::min<double>(FOriginX, box.MinX);
        FOriginY = std::min<double>(FOriginY, box.MinY);
        maxX = std::max<double>(maxX, box.MaxX);
        maxY = std::max<double>(maxY, box.MaxY);
    }
    // A cell of some typical boxes, at most 2^30 cells across all boxes; where they have no size
    // (points only), about one box a cell.
    const double across = std::sqrt(static_cast<double>(count));
    const double least = std::max(maxX - FOriginX, maxY - FOriginY) / (std::int32_t{1} << 30);
    const auto cellSize = [&](double typical, double extent) {
        const double size = std::max(typical > 0 ? typical * CellsPerBox : extent / across, least);
        return size > 0 ? size : 1.0;
    };
    const auto width = [](const TGridBox &b) { return double{b.MaxX} - b.MinX; };
    const auto height = [](const TGridBox &b) { return double{b.MaxY} - b.MinY; };
    FPerWidth = 1 / cellSize(TypicalSize(boxes, width), maxX - FOriginX);
    FPerHeight = 1 / cellSize(TypicalSize(boxes, height), maxY - FOriginY);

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
        std::fill(FStarts.begin(), FStarts.end(), 0u);
        entries = 0;
        for (const TGridBox &box : boxes) {
            const TCells cells = CellsOf(box);
            entries += static_cast<std::uint64_t>(cells.X1 - cells.X0 + 1) *
                       static_cast<std::uint64_t>(cells.Y1 - cells.Y0 + 1);
            if (entries > limit)
                break;
            BucketsOf(box, cellBuckets);
            for (const std::uint32_t bucket : cellBuckets)
                ++FStarts[bucket + 1];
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
        BucketsOf(boxes[i], cellBuckets);
        for (const std::uint32_t bucket : cellBuckets)
            FEntries[FStarts[bucket]++] = static_cast<std::uint32_t>(i);
    }
    std::copy_backward(FStarts.begin(), FStarts.end() - 1, FStarts.end());
    FStarts[0] = 0;
}

void TBoxGrid::BucketsOf(const TGridBox &box, std::vector<std::uint32_t> &buckets) const {
    buckets.clear();
    const TCells cells = CellsOf(box);
    for (std::int32_t y = cells.Y0; y <= cells.Y1; ++y)
        for (std::int32_t x = cells.X0; x <= cells.X1; ++x)
            buckets.push_back(Bucket(x, y));
    // Within two by two cells, the buckets differ where rows are not one bucket apart.
    const bool fewCells = cells.X1 - cells.X0 <= 1 && cells.Y1 - cells.Y0 <= 1;
    if (!(fewCells && FRowsApart) && buckets.size() > 1) {
        std::ranges::sort(buckets);
        buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
    }
}
