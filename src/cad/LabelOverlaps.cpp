#include "cad/LabelOverlaps.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using TTreePoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TTreeBox = bg::model::box<TTreePoint>;
using TTreeEntry = std::pair<TTreeBox, std::size_t>; // the bounds of a label, its index

TTreeBox TreeBox(const TLabelFootprint &footprint) {
    const TPlaneBounds b = footprint.Bounds();
    return {{b.MinX, b.MinY}, {b.MaxX, b.MaxY}};
}

// Packed once from all labels for the finding after a run; the labels placed one by one while a
// run turns or leaves out labels go into an R*-tree, which keeps its boxes tight as it grows.
using TPackedTree = bgi::rtree<TTreeEntry, bgi::linear<16>>;
using TGrowingTree = bgi::rtree<TTreeEntry, bgi::rstar<16>>;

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
    FPlacing.reset();
}

bool TLabelOverlaps::Free(const TLabelFootprint &footprint) const {
    if (!FPlacing)
        return true;
    const TGrowingTree &tree = FPlacing->Tree;
    for (auto it = tree.qbegin(bgi::intersects(TreeBox(footprint))); it != tree.qend(); ++it)
        if (FLabels[it->second].Footprint.Meets(footprint))
            return false;
    return true;
}

std::vector<std::size_t> TLabelOverlaps::Met(const TLabelFootprint &footprint) const {
    std::vector<std::size_t> met;
    if (!FPlacing)
        return met;
    FPlacing->Tree.query(bgi::intersects(TreeBox(footprint)),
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
    FLabels.push_back({node, outcome, footprint});
    if (placing) {
        if (!FPlacing)
            FPlacing = std::make_unique<TPlacing>();
        FPlacing->Tree.insert(TTreeEntry{TreeBox(footprint), index});
    }
    return index;
}

void TLabelOverlaps::AddLeftOutOverlap(std::size_t label, std::size_t other) {
    FOverlaps.push_back({label, other, TOverlapKind::Label});
}

void TLabelOverlaps::Find() {
    FPlacing.reset();
    TPackedTree tree = [this] {
        std::vector<TTreeEntry> entries;
        entries.reserve(FLabels.size());
        for (std::size_t i = 0; i < FLabels.size(); ++i)
            entries.emplace_back(TreeBox(FLabels[i].Footprint), i);
        return TPackedTree(entries.begin(), entries.end());
    }();

    std::vector<TLabelOverlap> found;
    for (std::size_t i = 0; i < FLabels.size(); ++i) {
        const TLabelFootprint &label = FLabels[i].Footprint;
        if (!label.HasLabel())
            continue;
        const std::size_t first = found.size();
        tree.query(bgi::intersects(TreeBox(label)),
                   boost::make_function_output_iterator([&](const TTreeEntry &entry) {
                       const std::size_t j = entry.second;
                       if (j == i)
                           return;
                       const TLabelFootprint &other = FLabels[j].Footprint;
                       // Each pair once, from the label written later.
                       if (j < i && other.HasLabel() && label.Meets(other))
                           found.push_back({i, j, TOverlapKind::Label});
                       if (label.Covers(other.Point()))
                           found.push_back({i, j, TOverlapKind::Point});
                   }));
        // The tree's order is its own: the report's is the order of writing.
        std::sort(found.begin() + static_cast<std::ptrdiff_t>(first), found.end(),
                  [](const TLabelOverlap &a, const TLabelOverlap &b) {
                      return std::tie(a.Kind, a.Other) < std::tie(b.Kind, b.Other);
                  });
    }
    FOverlaps.insert(FOverlaps.end(), found.begin(), found.end());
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
