#include "cad/LabelOverlaps.h"

#include "cad/CollisionIndex.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>

#include <algorithm>
#include <limits>
#include <optional>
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

TTreeBox TreeBox(const TLabelFootprint &footprint, const TPlaneFrame &frame, double clearance = 0) {
    const TGridBox b = GridBox(footprint.BoundsOn(frame, clearance));
    return {{b.MinX, b.MinY}, {b.MaxX, b.MaxY}};
}

bool Meets(const TPlacedLabel &placed, const TLabelShapes &shapes, const TLabelFootprint &footprint,
           double clearance) {
    return TLabelFootprint::Meets(placed.Point, shapes[placed.Shape], footprint.Point(),
                                  footprint.Shape(), clearance);
}

// The labels placed one by one while a run turns or leaves out labels: split linearly as it grows,
// the cheapest split, since every label is added and most questions are settled by the label met
// last.
using TGrowingTree = bgi::rtree<TTreeEntry, bgi::linear<16>>;

// The labels holding a point in their bounds that are asked whether they meet a label at every
// angle it can be turned to.
constexpr int MostAsked = 8;

} // namespace

struct TLabelOverlaps::TPlacing {
    TGrowingTree Tree;
    std::optional<std::uint32_t> LastMet;
};

TLabelOverlaps::TLabelOverlaps() = default;
TLabelOverlaps::~TLabelOverlaps() = default;
TLabelOverlaps::TLabelOverlaps(TLabelOverlaps &&) noexcept = default;
TLabelOverlaps &TLabelOverlaps::operator=(TLabelOverlaps &&) noexcept = default;

void TLabelOverlaps::Clear(std::size_t expected, double clearance) {
    FClearance = clearance;
    FLabels.clear();
    FLabels.reserve(expected);
    FShapes.Clear();
    FPlacing.reset();
}

bool TLabelOverlaps::Free(const TLabelFootprint &footprint) const {
    if (!FPlacing)
        return true;
    // The label that was met last is asked first: where labels pile up, it is met again, at every
    // angle a label is turned to, and no other needs asking.
    std::optional<std::uint32_t> &lastMet = FPlacing->LastMet;
    if (lastMet && Meets(FLabels[*lastMet], FShapes, footprint, FClearance))
        return false;
    const TGrowingTree &tree = FPlacing->Tree;
    for (auto it = tree.qbegin(bgi::intersects(TreeBox(footprint, FFrame, FClearance)));
         it != tree.qend(); ++it) {
        if (Meets(FLabels[it->second], FShapes, footprint, FClearance)) {
            lastMet = it->second;
            return false;
        }
    }
    return true;
}

bool TLabelOverlaps::MeetsEveryTurn(const TLabelFootprint &footprint) const {
    if (!FPlacing)
        return false;
    const auto meetsEveryTurn = [&](std::uint32_t i) {
        const TPlacedLabel &placed = FLabels[i];
        return TLabelFootprint::MeetsEveryTurn(placed.Point, FShapes[placed.Shape], footprint,
                                               FClearance);
    };
    if (FPlacing->LastMet && meetsEveryTurn(*FPlacing->LastMet))
        return true;
    // Only a label whose bounds, grown by the clearance, hold the point can hold the place. A few
    // are asked: where labels pile up at the point, every one of them holds it in its bounds, and
    // asking them all would cost each new label the whole pile.
    const TTreeBox point = TreeBox(TLabelFootprint(footprint.Point(), {}), FFrame, FClearance);
    const TGrowingTree &tree = FPlacing->Tree;
    int asked = 0;
    for (auto it = tree.qbegin(bgi::intersects(point)); it != tree.qend() && asked < MostAsked;
         ++it, ++asked)
        if (meetsEveryTurn(it->second))
            return true;
    return false;
}

std::size_t TLabelOverlaps::Add(std::size_t node, TLabelOutcome outcome,
                                const TLabelFootprint &footprint, bool placing) {
    const std::size_t index = FLabels.size();
    if (index > std::numeric_limits<std::uint32_t>::max() ||
        node > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("More points than the finding of overlaps can hold.");
    if (FLabels.empty())
        FFrame = footprint.OwnFrame();
    FLabels.push_back({footprint.Point(), FShapes.Add(footprint.Shape()),
                       static_cast<std::uint32_t>(node), outcome});
    if (placing) {
        if (!FPlacing)
            FPlacing = std::make_unique<TPlacing>();
        FPlacing->Tree.insert(
            TTreeEntry{TreeBox(footprint, FFrame), static_cast<std::uint32_t>(index)});
    }
    return index;
}

void TLabelOverlaps::Find() {
    FPlacing.reset();
    if (FLabels.empty())
        return;
    const TCollisionIndex index(FLabels, FShapes, FFrame, TCollisionIndex::EQuestion::Whether,
                                FClearance);
    for (std::uint32_t kept = 0; kept < index.KeptCount(); ++kept) {
        TPlacedLabel &label = FLabels[index.KeptLabel(kept)];
        if (label.Colliding)
            continue; // settled with a label it meets
        const TCollisionIndex::TDecision decision = index.Decide(kept);
        label.Colliding = decision.Colliding;
        if (decision.Met)
            FLabels[*decision.Met].Colliding = true;
    }
}

bool TLabelOverlaps::ForEachOverlap(
    const std::function<bool(const TLabelOverlap &)> &overlap) const {
    if (FLabels.empty())
        return true;
    const TCollisionIndex index(FLabels, FShapes, FFrame, TCollisionIndex::EQuestion::With,
                                FClearance);
    for (std::uint32_t i = 0; i < FLabels.size(); ++i)
        if (!index.OverlapsOf(i, overlap))
            return false;
    return true;
}

std::vector<std::size_t> TLabelOverlaps::CollidingLabels() const {
    std::vector<std::size_t> labels;
    for (std::size_t i = 0; i < FLabels.size(); ++i)
        if (FLabels[i].Colliding)
            labels.push_back(i);
    return labels;
}

std::size_t TLabelOverlaps::CollidingCount() const {
    return static_cast<std::size_t>(std::ranges::count(FLabels, true, &TPlacedLabel::Colliding));
}

std::size_t TLabelOverlaps::Count(TLabelOutcome outcome) const {
    return static_cast<std::size_t>(std::ranges::count(FLabels, outcome, &TPlacedLabel::Outcome));
}
