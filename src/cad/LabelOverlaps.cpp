#include "cad/LabelOverlaps.h"

#include "cad/BoxGrid.h"
#include "cad/SinglePrecision.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// The grid and the tree hold each label's bounds on the first label's frame (from its point, along
// its baseline), in single precision rounded outward. On that frame the labels that share its
// rotation (all but those turned to fit) have bounds as tight as their own frames, where the
// drawing's axes would give a label at 45 degrees bounds twice its size, and eight neighbours
// to test instead of one or two. Floats halve the memory to go through and leave a millimetre or
// less to spare within some ten kilometres. The index only proposes; the footprints decide.
using TTreePoint = bg::model::point<float, 2, bg::cs::cartesian>;
using TTreeBox = bg::model::box<TTreePoint>;
using TTreeEntry = std::pair<TTreeBox, std::uint32_t>; // the bounds of a label, its index

TGridBox GridBox(const TPlaneBounds &b) {
    return {FloatBelow(b.MinX), FloatBelow(b.MinY), FloatAbove(b.MaxX), FloatAbove(b.MaxY)};
}

TTreeBox TreeBox(const TLabelFootprint &footprint, const TPlaneFrame &frame) {
    const TGridBox b = GridBox(footprint.BoundsOn(frame));
    return {{b.MinX, b.MinY}, {b.MaxX, b.MaxY}};
}

bool Meets(const TPlacedLabel &placed, const TLabelFootprint &footprint) {
    return TLabelFootprint::Meets(placed.Point, *placed.Shape, footprint.Point(),
                                  footprint.Shape());
}

// The labels placed one by one while a run turns or leaves out labels: split quadratically as it
// grows, which keeps its boxes tight without the R*-tree's reinsertions.
using TGrowingTree = bgi::rtree<TTreeEntry, bgi::quadratic<16>>;

// Every overlap, each pair once, from the label written later: whether the labels meet, and
// whether either covers the other's point. The grid proposes the pairs whose bounds meet.
std::vector<TLabelOverlap> FindAmong(const TPlacedLabels &labels, const TPlaneFrame &frame) {
    std::vector<TGridBox, base::TBlockAllocator<TGridBox>> bounds;
    bounds.reserve(labels.size());
    for (const TPlacedLabel &label : labels)
        bounds.push_back(GridBox(TLabelFootprint::BoundsOn(label.Point, *label.Shape, frame)));
    // Room for as many as there are labels: the pages beyond what is found are never touched.
    std::vector<TLabelOverlap> found;
    found.reserve(labels.size());
    TBoxGrid(bounds).ForEachMeetingPair([&](std::uint32_t earlier, std::uint32_t later) {
        const TPlacedLabel &a = labels[later];
        const TPlacedLabel &b = labels[earlier];
        if (TLabelFootprint::Meets(a.Point, *a.Shape, b.Point, *b.Shape))
            found.push_back({later, earlier, TOverlapKind::Label});
        if (TLabelFootprint::Covers(a.Point, *a.Shape, b.Point))
            found.push_back({later, earlier, TOverlapKind::Point});
        if (TLabelFootprint::Covers(b.Point, *b.Shape, a.Point))
            found.push_back({earlier, later, TOverlapKind::Point});
    });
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
    FShapes.clear();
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
        if (Meets(FLabels[it->second], footprint))
            return false;
    return true;
}

std::vector<std::size_t> TLabelOverlaps::Met(const TLabelFootprint &footprint) const {
    std::vector<std::size_t> met;
    if (!FPlacing)
        return met;
    FPlacing->Tree.query(bgi::intersects(TreeBox(footprint, FFrame)),
                         boost::make_function_output_iterator([&](const TTreeEntry &entry) {
                             if (Meets(FLabels[entry.second], footprint))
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
    const TLabelShape *shape = &*FShapes.insert(footprint.Shape()).first;
    FLabels.push_back({footprint.Point(), shape, static_cast<std::uint32_t>(node), outcome});
    if (placing) {
        if (!FPlacing)
            FPlacing = std::make_unique<TPlacing>();
        FPlacing->Tree.insert(
            TTreeEntry{TreeBox(footprint, FFrame), static_cast<std::uint32_t>(index)});
    }
    return index;
}

void TLabelOverlaps::AddLeftOutOverlap(std::size_t label, std::size_t other) {
    // Both are indices of labels added, so they fit.
    FLeftOut.push_back({static_cast<std::uint32_t>(label), static_cast<std::uint32_t>(other),
                        TOverlapKind::Label});
}

void TLabelOverlaps::Find() {
    FPlacing.reset();
    FOverlaps = FindAmong(FLabels, FFrame);
    FOverlaps.insert(FOverlaps.end(), FLeftOut.begin(), FLeftOut.end());
    if (FOverlaps.size() < 2)
        return;
    // In the order of writing: by label in one counting pass, then each label's few overlaps.
    std::vector<std::size_t> starts(FLabels.size() + 1, 0);
    for (const TLabelOverlap &overlap : FOverlaps)
        ++starts[overlap.Label + 1];
    for (std::size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    std::vector<TLabelOverlap> ordered(FOverlaps.size());
    for (const TLabelOverlap &overlap : FOverlaps)
        ordered[starts[overlap.Label]++] = overlap;
    const auto earlier = [](const TLabelOverlap &a, const TLabelOverlap &b) {
        return std::tie(a.Kind, a.Other) < std::tie(b.Kind, b.Other);
    };
    for (std::size_t label = 0, from = 0; label < FLabels.size(); from = starts[label++])
        std::sort(ordered.begin() + static_cast<std::ptrdiff_t>(from),
                  ordered.begin() + static_cast<std::ptrdiff_t>(starts[label]), earlier);
    FOverlaps = std::move(ordered);
}

std::vector<bool> TLabelOverlaps::Colliding() const {
    std::vector<bool> colliding(FLabels.size());
    for (const TLabelOverlap &overlap : FOverlaps) {
        if (FLabels[overlap.Label].Outcome == TLabelOutcome::LeftOut)
            continue;
        colliding[overlap.Label] = true;
        if (overlap.Kind == TOverlapKind::Label)
            colliding[overlap.Other] = true;
    }
    return colliding;
}

std::vector<std::size_t> TLabelOverlaps::CollidingLabels() const {
    const std::vector<bool> colliding = Colliding();
    std::vector<std::size_t> labels;
    for (std::size_t i = 0; i < colliding.size(); ++i)
        if (colliding[i])
            labels.push_back(i);
    return labels;
}

std::size_t TLabelOverlaps::CollidingCount() const {
    return static_cast<std::size_t>(std::ranges::count(Colliding(), true));
}

std::size_t TLabelOverlaps::Count(TLabelOutcome outcome) const {
    return static_cast<std::size_t>(std::ranges::count(FLabels, outcome, &TPlacedLabel::Outcome));
}
