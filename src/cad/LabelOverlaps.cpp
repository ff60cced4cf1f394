#include "cad/LabelOverlaps.h"

#include "cad/SinglePrecision.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory_resource>
#include <span>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// The trees hold each label's bounds on the first label's frame (from its point, along its
// baseline), in single precision rounded outward. On that frame the labels that share its
// rotation (all but those turned to fit) have bounds as tight as their own frames, where the
// drawing's axes would give a label at 45 degrees bounds twice its size, and eight neighbours
// to test instead of one or two. Floats halve the memory to go through and leave a millimetre or
// less to spare within some ten kilometres. A tree only proposes; the footprints decide.
using TTreePoint = bg::model::point<float, 2, bg::cs::cartesian>;
using TTreeBox = bg::model::box<TTreePoint>;
using TTreeEntry = std::pair<TTreeBox, std::uint32_t>; // the bounds of a label, its index

bool BoundsMeet(const TTreeBox &a, const TTreeBox &b) {
    return !(a.max_corner().get<0>() < b.min_corner().get<0>() ||
             b.max_corner().get<0>() < a.min_corner().get<0>() ||
             a.max_corner().get<1>() < b.min_corner().get<1>() ||
             b.max_corner().get<1>() < a.min_corner().get<1>());
}

TTreeBox Union(const TTreeBox &a, const TTreeBox &b) {
    return {{std::min(a.min_corner().get<0>(), b.min_corner().get<0>()),
             std::min(a.min_corner().get<1>(), b.min_corner().get<1>())},
            {std::max(a.max_corner().get<0>(), b.max_corner().get<0>()),
             std::max(a.max_corner().get<1>(), b.max_corner().get<1>())}};
}

TTreeBox TreeBox(const TLabelFootprint &footprint, const TPlaneFrame &frame) {
    const TPlaneBounds b = footprint.BoundsOn(frame);
    return {{FloatBelow(b.MinX), FloatBelow(b.MinY)}, {FloatAbove(b.MaxX), FloatAbove(b.MaxY)}};
}

// The packed tree's nodes and the packing's own lists, made by the hundred thousand, come in
// turn from a few large blocks, which Linux backs with large pages: on a virtual machine the
// first touch of each fresh small page of the heap had cost more than the packing itself.
class TLargeBlocks : public std::pmr::memory_resource {
    void *do_allocate(std::size_t bytes, std::size_t /*alignment: at most the heap's*/) override {
        return base::AllocateBlock(bytes);
    }
    void do_deallocate(void *block, std::size_t bytes, std::size_t) override {
        base::FreeBlock(block, bytes);
    }
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override {
        return this == &other;
    }
};

// Packed once from all labels for the finding after a run.
constexpr std::size_t TreeLeaf = 16;
using TPackedTree =
    bgi::rtree<TTreeEntry, bgi::linear<TreeLeaf>, bgi::indexable<TTreeEntry>,
               bgi::equal_to<TTreeEntry>, std::pmr::polymorphic_allocator<TTreeEntry>>;
// What the packed tree takes a label, with the packing's own lists, about.
constexpr std::size_t TreeBytesPerLabel = 80;

// The labels placed one by one while a run turns or leaves out labels: split quadratically as it
// grows, which keeps its boxes tight without the R*-tree's reinsertions.
using TGrowingTree = bgi::rtree<TTreeEntry, bgi::quadratic<TreeLeaf>>;

// Every overlap, each pair once, from the label written later: whether the labels meet, and
// whether either covers the other's point. The tree is asked in its own order a leaf's worth of
// labels at a time: one query for neighbours in the drawing, whose answers each of them then
// sifts by its own bounds. That takes a third of the time of one query a label.
std::vector<TLabelOverlap> FindAmong(const TPackedTree &tree, const TPlacedLabels &labels) {
    std::vector<TLabelOverlap> found;
    const auto compare = [&](std::size_t later, std::size_t earlier) {
        const TLabelFootprint &a = labels[later].Footprint;
        const TLabelFootprint &b = labels[earlier].Footprint;
        if (a.Meets(b))
            found.push_back({later, earlier, TOverlapKind::Label});
        if (a.Covers(b.Point()))
            found.push_back({later, earlier, TOverlapKind::Point});
        if (b.Covers(a.Point()))
            found.push_back({earlier, later, TOverlapKind::Point});
    };
    std::vector<TTreeEntry> batch;
    std::vector<TTreeEntry> candidates;
    const auto ask = [&] {
        TTreeBox all = batch.front().first;
        std::uint32_t newest = 0;
        for (const TTreeEntry &entry : batch) {
            all = Union(all, entry.first);
            newest = std::max(newest, entry.second);
        }
        // Only labels written before the newest of the batch can be the earlier of a pair.
        candidates.clear();
        tree.query(bgi::intersects(all),
                   boost::make_function_output_iterator([&](const TTreeEntry &candidate) {
                       if (candidate.second < newest)
                           candidates.push_back(candidate);
                   }));
        for (const TTreeEntry &entry : batch)
            for (const TTreeEntry &candidate : candidates)
                if (candidate.second < entry.second && BoundsMeet(entry.first, candidate.first))
                    compare(entry.second, candidate.second);
        batch.clear();
    };
    for (const TTreeEntry &entry : tree) {
        batch.push_back(entry);
        if (batch.size() == TreeLeaf)
            ask();
    }
    if (!batch.empty())
        ask();
    return found;
}

} // namespace

struct TLabelOverlaps::TPlacing {
    TGrowingTree Tree;
};

TLabelOverlaps::TLabelOverlaps() = default;
TLabelOverlaps::~TLabelOverlaps() = default;
TLabelOverlaps::TLabelOverlaps(TLabelOverlaps &&) noexcept = default;
TLabelOverlaps &TLabelOverlaps::operator=(TLabelOverlaps &&) noexcept = default;

void TLabelOverlaps::Clear(std::size_t expected) {
    FLabels.clear();
    FLabels.reserve(expected);
    FOverlaps.clear();
    FLeftOut.clear();
    FPlacing.reset();
}

bool TLabelOverlaps::Free(const TLabelFootprint &footprint) const {
    if (!FPlacing)
        return true;
    const TGrowingTree &tree = FPlacing->Tree;
    for (auto it = tree.qbegin(bgi::intersects(TreeBox(footprint, FFrame))); it != tree.qend();
         ++it)
        if (FLabels[it->second].Footprint.Meets(footprint))
            return false;
    return true;
}

std::vector<std::size_t> TLabelOverlaps::Met(const TLabelFootprint &footprint) const {
    std::vector<std::size_t> met;
    if (!FPlacing)
        return met;
    FPlacing->Tree.query(bgi::intersects(TreeBox(footprint, FFrame)),
                         boost::make_function_output_iterator([&](const TTreeEntry &entry) {
                             if (FLabels[entry.second].Footprint.Meets(footprint))
                                 met.push_back(entry.second);
                         }));
    std::ranges::sort(met);
    return met;
}

std::size_t TLabelOverlaps::Add(std::size_t node, TLabelOutcome outcome,
                                const TLabelFootprint &footprint, bool placing) {
    const std::size_t index = FLabels.size();
    if (index > std::numeric_limits<std::uint32_t>::max() ||
        node > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("More points than the finding of overlaps can hold.");
    if (FLabels.empty())
        FFrame = footprint.OwnFrame();
    FLabels.push_back({footprint, static_cast<std::uint32_t>(node), outcome});
    if (placing) {
        if (!FPlacing)
            FPlacing = std::make_unique<TPlacing>();
        FPlacing->Tree.insert(
            TTreeEntry{TreeBox(footprint, FFrame), static_cast<std::uint32_t>(index)});
    }
    return index;
}

void TLabelOverlaps::AddLeftOutOverlap(std::size_t label, std::size_t other) {
    FLeftOut.push_back({label, other, TOverlapKind::Label});
}

void TLabelOverlaps::Find() {
    FPlacing.reset();
    TLargeBlocks largeBlocks;
    std::pmr::monotonic_buffer_resource arena(
        std::max(FLabels.size() * TreeBytesPerLabel, base::LargeBlock), &largeBlocks);
    const TPackedTree tree = [&] {
        std::pmr::vector<TTreeEntry> entries(&arena);
        entries.reserve(FLabels.size());
        for (std::size_t i = 0; i < FLabels.size(); ++i)
            entries.emplace_back(TreeBox(FLabels[i].Footprint, FFrame),
                                 static_cast<std::uint32_t>(i));
        return TPackedTree(entries.begin(), entries.end(), bgi::linear<TreeLeaf>(),
                           bgi::indexable<TTreeEntry>(), bgi::equal_to<TTreeEntry>(),
                           std::pmr::polymorphic_allocator<TTreeEntry>(&arena));
    }();

    FOverlaps = FLeftOut;
    const std::vector<TLabelOverlap> found = FindAmong(tree, FLabels);
    FOverlaps.insert(FOverlaps.end(), found.begin(), found.end());
    // In the order of writing.
    std::ranges::sort(FOverlaps, [](const TLabelOverlap &a, const TLabelOverlap &b) {
        return std::tie(a.Label, a.Kind, a.Other) < std::tie(b.Label, b.Kind, b.Other);
    });
}

std::vector<std::size_t> TLabelOverlaps::CollidingLabels() const {
    std::vector<std::size_t> colliding;
    const auto written = [this](std::size_t i) {
        return FLabels[i].Outcome != TLabelOutcome::LeftOut;
    };
    for (const TLabelOverlap &overlap : FOverlaps) {
        if (!written(overlap.Label))
            continue;
        colliding.push_back(overlap.Label);
        if (overlap.Kind == TOverlapKind::Label)
            colliding.push_back(overlap.Other);
    }
    std::ranges::sort(colliding);
    colliding.erase(std::unique(colliding.begin(), colliding.end()), colliding.end());
    return colliding;
}

std::size_t TLabelOverlaps::Count(TLabelOutcome outcome) const {
    return static_cast<std::size_t>(std::ranges::count(FLabels, outcome, &TPlacedLabel::Outcome));
}
