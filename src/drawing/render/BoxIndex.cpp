/*
 * Keeps each item's box as single-precision floats measured from an origin and widened outwards,
 * and finds the items whose boxes meet an area. New items go into fixed-size chunks that a search
 * reads one by one. Packing sorts the loose entries along a Hilbert curve into immutable trees of
 * 16-box nodes. A packed item whose box grows gets a second entry instead of changing a tree.
 * Snapshots share the trees and chunks through shared pointers and read only up to their own
 * counts, so another thread can search while the index grows.
 */
#include "BoxIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

namespace drawing {

namespace {

// The number of boxes a node covers, and also the fan-out of every level above.
constexpr std::size_t NodeSize = 16;
// Entries per chunk. A chunk never moves once made, so appends do not disturb a snapshot that
// reads earlier entries.
constexpr std::size_t ChunkSize = 4096;
// The unsorted entries are searched one by one: below this many, sorting them gains nothing.
constexpr std::size_t LeastWorthPacking = 4096;
// A growing index packs what was added once it comes to this share of what is packed: each
// packing then costs a bounded part of the index, and the trees stay few (some forty at a
// million items, their sizes growing with the index).
constexpr std::size_t PackedShare = 8;

// Infinite bounds meet every area, so an item with empty extents is found by any search.
constexpr float Infinite = std::numeric_limits<float>::infinity();
constexpr TBoxIndex::TBox Everywhere{-Infinite, -Infinite, Infinite, Infinite};

// The nearest float at or below `v`, and at or above it; beyond the floats' range the largest.
float Down(double v) {
    // The clamp keeps the cast in range. The cast rounds to nearest, so a result on the wrong side
    // is stepped one float outward: 0.1 casts to 0.100000001..., which is above it, so Down steps
    // to the float just below.
    float f = static_cast<float>(std::clamp(v, -double{FLT_MAX}, double{FLT_MAX}));
    if (static_cast<double>(f) > v)
        f = std::nextafter(f, -Infinite);
    return f;
}

float Up(double v) {
    float f = static_cast<float>(std::clamp(v, -double{FLT_MAX}, double{FLT_MAX}));
    // Above FLT_MAX the clamp gives FLT_MAX, which is below v, so this steps it to infinity and a
    // huge box still covers its item.
    if (static_cast<double>(f) < v)
        f = std::nextafter(f, Infinite);
    return f;
}

bool Meet(const TBoxIndex::TBox &a, const TBoxIndex::TBox &b) {
    // The intervals are closed, so boxes that only touch at an edge or a corner meet.
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

bool Inside(const TBoxIndex::TBox &inner, const TBoxIndex::TBox &outer) {
    return outer.MinX <= inner.MinX && inner.MaxX <= outer.MaxX && outer.MinY <= inner.MinY &&
           inner.MaxY <= outer.MaxY;
}

void Cover(TBoxIndex::TBox &box, const TBoxIndex::TBox &by) {
    box.MinX = std::min(box.MinX, by.MinX);
    box.MinY = std::min(box.MinY, by.MinY);
    box.MaxX = std::max(box.MaxX, by.MaxX);
    box.MaxY = std::max(box.MaxY, by.MaxY);
}

// Items beyond a snapshot's own are left out.
void Mark(std::vector<std::uint64_t> &found, std::uint32_t item) {
    // Item 130 sets bit 2 of word 2; an item past the vector's words is skipped.
    if (item / 64 < found.size())
        found[item / 64] |= std::uint64_t{1} << (item % 64);
}

// The place of (x, y) along a Hilbert curve over a 65536 x 65536 grid: boxes near each other
// on the curve lie near each other in the plane, so a node's sixteen boxes cover little more
// than themselves.
std::uint64_t HilbertPlace(std::uint32_t x, std::uint32_t y) {
    constexpr std::uint32_t Side = 65536;
    std::uint64_t place = 0;
    // Sixteen halvings, one per bit of a 16-bit coordinate. Each adds s*s times the quadrant's
    // place (0..3), so the result stays below 2^32 and fits in the upper half of Build's sort key.
    for (std::uint32_t s = Side / 2; s > 0; s /= 2) {
        const std::uint32_t rx = (x & s) ? 1 : 0;
        const std::uint32_t ry = (y & s) ? 1 : 0;
        place += std::uint64_t{s} * s * ((3 * rx) ^ ry);
        // Rotates or reflects the lower quadrants so that the curve runs on unbroken from one
        // quadrant to the next.
        if (ry == 0) {
            if (rx == 1) {
                x = Side - 1 - x;
                y = Side - 1 - y;
            }
            std::swap(x, y);
        }
    }
    return place;
}

} // namespace

// Fixed in size, so its entries never move and can be read through a snapshot while later slots
// are written.
struct TBoxIndex::TSnapshot::TChunk {
    std::array<TEntry, ChunkSize> Entries;
};

// The entries sorted along the curve, and above them levels of node boxes: Levels[0] holds the
// box of each run of NodeSize entries, Levels[1] that of each run of NodeSize boxes below, up
// to a level of NodeSize boxes or fewer.
struct TBoxIndex::TSnapshot::TTree {
    std::vector<TEntry> Entries;
    std::vector<std::vector<TBox>> Levels;

    // Calls `visit` with every entry whose box may meet `area`.
    template <class F> void Walk(const TBox &area, F &visit) const {
        // A tree of 16 or fewer entries has no levels, because Build stops once a level would hold
        // 16 or fewer boxes.
        if (Levels.empty()) {
            for (const TEntry &entry : Entries)
                if (Meet(entry.Box, area))
                    visit(entry);
            return;
        }
        const std::size_t top = Levels.size() - 1;
        for (std::size_t node = 0; node < Levels[top].size(); ++node)
            Visit(top, node, area, visit);
    }

private:
    template <class F>
    void Visit(std::size_t level, std::size_t node, const TBox &area, F &visit) const {
        const TBox &box = Levels[level][node];
        if (!Meet(box, area))
            return;
        // A node at a level spans NodeSize to the power level + 1 entries: node 3 of level 1
        // covers entries 768 to 1023, capped at the end of Entries.
        if (Inside(box, area)) {
            // Every entry below lies inside: no need to look at them one by one.
            std::size_t span = NodeSize;
            for (std::size_t l = 0; l < level; ++l)
                span *= NodeSize;
            const std::size_t last = std::min(Entries.size(), (node + 1) * span);
            for (std::size_t i = node * span; i < last; ++i)
                visit(Entries[i]);
            return;
        }
        const std::size_t first = node * NodeSize;
        if (level == 0) {
            const std::size_t last = std::min(Entries.size(), first + NodeSize);
            for (std::size_t i = first; i < last; ++i)
                if (Meet(Entries[i].Box, area))
                    visit(Entries[i]);
            return;
        }
        // The node's children are on level - 1: node n has children n * 16 up to 16 more.
        const std::size_t last = std::min(Levels[level - 1].size(), first + NodeSize);
        for (std::size_t child = first; child < last; ++child)
            Visit(level - 1, child, area, visit);
    }
};

TBoxIndex::TBox TBoxIndex::BoxOf(const TExtents &extents) {
    // An empty extent sets no origin and is found everywhere.
    if (extents.Empty)
        return Everywhere;
    // The first non-empty box fixes the origin for good, so every later box and every search is
    // measured from it and the floats keep their precision near the drawing.
    if (!FHasOrigin) {
        FHasOrigin = true;
        FOriginX = extents.MinX;
        FOriginY = extents.MinY;
    }
    return {Down(extents.MinX - FOriginX), Down(extents.MinY - FOriginY),
            Up(extents.MaxX - FOriginX), Up(extents.MaxY - FOriginY)};
}

void TBoxIndex::Append(std::vector<std::shared_ptr<TChunk>> &chunks, std::size_t &count,
                       const TEntry &entry) {
    // True when every chunk is full or no chunk exists: at count 4096 a second chunk is made and
    // the entry goes into its slot 0.
    if (count == chunks.size() * ChunkSize)
        chunks.push_back(std::make_shared<TChunk>());
    chunks[count / ChunkSize]->Entries[count % ChunkSize] = entry;
    ++count;
}

void TBoxIndex::Add(const TExtents &extents) {
    // The new item's number is FSize before the increment, so items are numbered in the order they
    // are added.
    Append(FAdded, FAddedCount, {BoxOf(extents), static_cast<std::uint32_t>(FSize)});
    ++FSize;
}

void TBoxIndex::Grow(std::size_t item, const TExtents &extents) {
    const TEntry entry{BoxOf(extents), static_cast<std::uint32_t>(item)};
    // Unpacked items sit in FAdded in order, starting from FPackedItems, so their entry is found
    // by offset and widened in place.
    if (item >= FPackedItems) {
        const std::size_t at = item - FPackedItems;
        Cover(FAdded[at / ChunkSize]->Entries[at % ChunkSize].Box, entry.Box);
        return;
    }
    // Trees are immutable, so a packed item gains a second entry here, and a search finds the item
    // through either entry.
    Append(FMoved, FMovedCount, entry);
}

void TBoxIndex::PackIfWorthwhile() {
    const std::size_t loose = FAddedCount + FMovedCount;
    // Packs once the loose entries reach max(4096, packed / 8). With 800000 items packed the
    // threshold is 100000; with 10000 packed it is 4096.
    if (loose >= std::max(LeastWorthPacking, FPackedItems / PackedShare))
        PackAdded();
}

void TBoxIndex::PackAdded() {
    std::vector<TEntry> entries;
    entries.reserve(FAddedCount + FMovedCount);
    for (std::size_t i = 0; i < FAddedCount; ++i)
        entries.push_back(FAdded[i / ChunkSize]->Entries[i % ChunkSize]);
    for (std::size_t i = 0; i < FMovedCount; ++i)
        entries.push_back(FMoved[i / ChunkSize]->Entries[i % ChunkSize]);
    // The existing trees stay, and the new tree sits beside them.
    if (auto tree = Build(std::move(entries)))
        FTrees.push_back(std::move(tree));
    // Snapshots that still hold the old chunks keep them alive through their shared pointers.
    ClearLoose();
}

void TBoxIndex::Pack() {
    // The latest box of every item: every entry of it in one.
    constexpr TBox nothing{Infinite, Infinite, -Infinite, -Infinite};
    // Each item starts at an inverted box, so its first Cover makes it exactly that box.
    std::vector<TEntry> entries(FSize, TEntry{nothing, 0});
    for (std::size_t item = 0; item < FSize; ++item)
        entries[item].Item = static_cast<std::uint32_t>(item);
    const auto cover = [&entries](const TEntry &entry) {
        Cover(entries[entry.Item].Box, entry.Box);
    };
    for (const auto &tree : FTrees)
        std::ranges::for_each(tree->Entries, cover);
    for (std::size_t i = 0; i < FMovedCount; ++i)
        cover(FMoved[i / ChunkSize]->Entries[i % ChunkSize]);
    for (std::size_t i = 0; i < FAddedCount; ++i)
        cover(FAdded[i / ChunkSize]->Entries[i % ChunkSize]);
    // The old trees are dropped here; snapshots that hold them keep them alive.
    FTrees.clear();
    if (auto tree = Build(std::move(entries)))
        FTrees.push_back(std::move(tree));
    ClearLoose();
}

void TBoxIndex::ClearLoose() {
    // Every item is now in a tree, so a later Grow of any of them goes to FMoved.
    FPackedItems = FSize;
    FAdded.clear();
    FMoved.clear();
    FAddedCount = FMovedCount = 0;
}

std::shared_ptr<const TBoxIndex::TTree> TBoxIndex::Build(std::vector<TEntry> entries) {
    if (entries.empty())
        return nullptr;
    // Centres placed on a grid over the finite ones.
    TBox bounds{Infinite, Infinite, -Infinite, -Infinite};
    const auto centre = [](const TBox &box) {
        // Halving each bound before adding them keeps the sum of two large floats from
        // overflowing. An infinite box gives a NaN centre, which the finite test below skips.
        return std::pair{box.MinX / 2 + box.MaxX / 2, box.MinY / 2 + box.MaxY / 2};
    };
    for (const TEntry &entry : entries) {
        const auto [x, y] = centre(entry.Box);
        if (std::isfinite(x) && std::isfinite(y))
            Cover(bounds, {x, y, x, y});
    }
    // The floor keeps the division finite when all the centres coincide.
    const double spanX = std::max(double{bounds.MaxX} - bounds.MinX, 1e-30);
    const double spanY = std::max(double{bounds.MaxY} - bounds.MinY, 1e-30);
    const auto cell = [](double offset, double span) {
        const double at = offset / span * 65535;
        // A non-finite position, such as one from an infinite box, goes to cell 0; other positions
        // are clamped to 0..65535.
        return static_cast<std::uint32_t>(std::isfinite(at) ? std::clamp(at, 0.0, 65535.0) : 0);
    };
    std::vector<std::uint64_t> order(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto [x, y] = centre(entries[i].Box);
        // The curve place goes in the upper 32 bits and the position in the lower 32. Sorting then
        // orders by curve place, breaks ties by position, and the low half recovers the entry.
        order[i] = HilbertPlace(cell(x - bounds.MinX, spanX), cell(y - bounds.MinY, spanY)) << 32 |
                   static_cast<std::uint32_t>(i);
    }
    std::sort(order.begin(), order.end());

    auto tree = std::make_shared<TTree>();
    tree->Entries.reserve(entries.size());
    for (const std::uint64_t key : order)
        tree->Entries.push_back(entries[static_cast<std::uint32_t>(key)]);
    // Freed before the levels are built, to lower peak memory.
    order = {};
    entries = {};
    std::size_t below = tree->Entries.size();
    const auto boxBelow = [&](std::size_t level, std::size_t i) {
        return level == 0 ? tree->Entries[i].Box : tree->Levels[level - 1][i];
    };
    // For 1000 entries, level 0 holds 63 boxes and level 1 holds 4, where the loop stops since 4
    // is at most 16.
    for (std::size_t level = 0; below > NodeSize; ++level) {
        std::vector<TBox> nodes((below + NodeSize - 1) / NodeSize);
        for (std::size_t node = 0; node < nodes.size(); ++node) {
            nodes[node] = boxBelow(level, node * NodeSize);
            const std::size_t last = std::min(below, (node + 1) * NodeSize);
            for (std::size_t i = node * NodeSize + 1; i < last; ++i)
                Cover(nodes[node], boxBelow(level, i));
        }
        below = nodes.size();
        tree->Levels.push_back(std::move(nodes));
    }
    return tree;
}

std::size_t TBoxIndex::Bytes() const {
    // An estimate taken from capacities; each chunk is counted whole, however much of it is
    // filled.
    std::size_t bytes =
        sizeof(*this) + (FAdded.capacity() + FMoved.capacity()) * sizeof(std::shared_ptr<TChunk>);
    bytes += (FAdded.size() + FMoved.size()) * sizeof(TChunk);
    bytes += FTrees.capacity() * sizeof(std::shared_ptr<const TTree>);
    for (const auto &tree : FTrees) {
        bytes += tree->Entries.capacity() * sizeof(TEntry);
        for (const auto &level : tree->Levels)
            bytes += level.capacity() * sizeof(TBox);
    }
    return bytes;
}

TBoxIndex::TSnapshot TBoxIndex::Snapshot(std::size_t items) const {
    TSnapshot snapshot;
    snapshot.FOriginX = FOriginX;
    snapshot.FOriginY = FOriginY;
    // The snapshot shares the trees and chunks, copying only pointers and counts.
    snapshot.FTrees.assign(FTrees.begin(), FTrees.end());
    snapshot.FAdded.assign(FAdded.begin(), FAdded.end());
    snapshot.FMoved.assign(FMoved.begin(), FMoved.end());
    snapshot.FSize = std::min(items, FSize);
    // Only the added items that the snapshot holds are counted. With 10000 items packed, 12000 in
    // all and items 11000, it reads 1000 added entries; with items 9000 it reads none.
    snapshot.FAddedCount =
        std::min(FAddedCount, snapshot.FSize - std::min(snapshot.FSize, FPackedItems));
    // All moved entries are kept, as are tree entries past the snapshot's size; the Find methods
    // drop items at or past FSize.
    snapshot.FMovedCount = FMovedCount;
    return snapshot;
}

template <class F> void TBoxIndex::TSnapshot::Walk(const TExtents &area, F &&visit) const {
    // An empty area finds nothing, unlike an empty box, which is found everywhere.
    if (area.Empty)
        return;
    // Widened with the same origin and rounding as the stored boxes, so any box that truly meets
    // the area is reported.
    const TBox box{Down(area.MinX - FOriginX), Down(area.MinY - FOriginY), Up(area.MaxX - FOriginX),
                   Up(area.MaxY - FOriginY)};
    for (const auto &tree : FTrees)
        tree->Walk(box, visit);
    const auto scan = [&](const std::vector<std::shared_ptr<const TChunk>> &chunks,
                          std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const TEntry &entry = chunks[i / ChunkSize]->Entries[i % ChunkSize];
            if (Meet(entry.Box, box))
                visit(entry);
        }
    };
    scan(FAdded, FAddedCount);
    scan(FMoved, FMovedCount);
}

void TBoxIndex::TSnapshot::Find(const TExtents &area, std::vector<std::uint64_t> &found) const {
    Walk(area, [&found](const TEntry &entry) { Mark(found, entry.Item); });
    // Clears the bits past the last item in the final word: with FSize 70, only bits 0 to 5 of
    // word 1 stay.
    if (FSize % 64 != 0 && !found.empty())
        found.back() &= (std::uint64_t{1} << (FSize % 64)) - 1;
}

void TBoxIndex::TSnapshot::Find(const TExtents &area, const TFoundBox &found) const {
    Walk(area, [this, &found](const TEntry &entry) {
        // Items beyond the snapshot's own are left out.
        if (entry.Item >= FSize)
            return;
        // Converted back to drawing units through the origin; the widened float box still holds
        // the item's own box.
        TExtents box;
        box.MinX = FOriginX + entry.Box.MinX;
        box.MinY = FOriginY + entry.Box.MinY;
        box.MaxX = FOriginX + entry.Box.MaxX;
        box.MaxY = FOriginY + entry.Box.MaxY;
        box.Empty = false;
        found(entry.Item, box);
    });
}

} // namespace drawing
