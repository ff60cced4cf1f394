#include "cad/CollisionIndex.h"

#include "cad/SinglePrecision.h"

TGridBox GridBox(const TPlaneBounds &b) {
    return {.MinX = FloatBelow(b.MinX),
            .MinY = FloatBelow(b.MinY),
            .MaxX = FloatAbove(b.MaxX),
            .MaxY = FloatAbove(b.MaxY)};
}

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// A bucket of more points than this is ordered by place, so that the points of a pile are passed
// over at once; the few points of other buckets are tested one by one.
constexpr std::size_t FewPoints = 16;

constexpr std::uint32_t All = std::numeric_limits<std::uint32_t>::max();

bool IsKept(const TPlacedLabel &label) {
    return label.Outcome != TLabelOutcome::LeftOut;
}

// The labels `which` says, in order.
template <class Which>
std::vector<std::uint32_t> LabelsOf(const TPlacedLabels &labels, Which which) {
    std::vector<std::uint32_t> chosen;
    chosen.reserve(labels.size());
    for (std::uint32_t i = 0; i < labels.size(); ++i)
        if (which(labels[i]))
            chosen.push_back(i);
    return chosen;
}

// The labels kept, in order; none where every label is kept, as in most runs.
std::vector<std::uint32_t> KeptOf(const TPlacedLabels &labels) {
    if (std::ranges::all_of(labels, IsKept))
        return {};
    return LabelsOf(labels, IsKept);
}

// The bounds on `frame` of `count` labels, the k-th `label(k)`, or of their points only.
template <class Boxes, class Label>
Boxes BoundsOnFrame(const TPlacedLabels &labels, const TLabelShapes &shapes, std::size_t count,
                    Label label, bool pointsOnly, const TPlaneFrame &frame) {
    static const TLabelShape PointOnly;
    Boxes bounds;
    bounds.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const TPlacedLabel &l = labels[label(k)];
        const TLabelShape &shape = pointsOnly ? PointOnly : shapes[l.Shape];
        bounds.push_back(GridBox(TLabelFootprint::BoundsOn(l.Point, shape, frame)));
    }
    return bounds;
}

} // namespace

TCollisionIndex::TCollisionIndex(const TPlacedLabels &labels, const TLabelShapes &shapes,
                                 const TPlaneFrame &frame, EQuestion question, double clearance)
    : FLabels(labels), FShapes(shapes), FFrame(frame), FClearance(clearance), FKept(KeptOf(labels)),
      FKeptCount(FKept.empty() ? static_cast<std::uint32_t>(labels.size())
                               : static_cast<std::uint32_t>(FKept.size())),
      FKeptBounds(BoundsOnFrame<TBoxes>(
          labels, shapes, FKeptCount,
          [this](std::size_t k) { return KeptLabel(static_cast<std::uint32_t>(k)); }, false,
          frame)),
      FKeptGrid(FKeptBounds),
      FPoints(LabelsOf(labels,
                       [question](const TPlacedLabel &label) {
                           return question == EQuestion::With || !IsKept(label);
                       })),
      FPointBounds(BoundsOnFrame<TBoxes>(
          labels, shapes, FPoints.size(), [this](std::size_t p) { return FPoints[p]; }, true,
          frame)),
      FPointGrid(FPointBounds, FKeptGrid.CellWidth(), FKeptGrid.CellHeight()) {
    const auto place = [&](std::uint32_t p) {
        const TPlacedLabel &label = labels[FPoints[p]];
        return std::tie(label.Point.X, label.Point.Y, FPoints[p]);
    };
    FPointGrid.SortBuckets(FewPoints,
                           [&](std::uint32_t a, std::uint32_t b) { return place(a) < place(b); });
}

std::uint32_t TCollisionIndex::KeptBefore(std::uint32_t label) const {
    if (FKept.empty())
        return std::min(label, FKeptCount);
    return static_cast<std::uint32_t>(std::ranges::lower_bound(FKept, label) - FKept.begin());
}

TGridBox TCollisionIndex::BoundsOf(std::uint32_t label) const {
    const TPlacedLabel &l = FLabels[label];
    return GridBox(TLabelFootprint::BoundsOn(l.Point, ShapeOf(l), FFrame, FClearance));
}

template <class F>
bool TCollisionIndex::ForEachKept(const TGridBox &bounds, std::uint32_t before, F &&kept) const {
    // Kept labels are numbered in the order of writing, and so are a bucket's entries.
    const std::uint32_t last = before == All ? FKeptCount : KeptBefore(before);
    return FKeptGrid.ForEachBucketOf(
        bounds, FBuckets, [&](std::uint32_t bucket, std::span<const std::uint32_t> entries) {
            for (const std::uint32_t k : entries) {
                if (k >= last)
                    break;
                const TGridBox &other = FKeptBounds[k];
                if (BoxesMeet(bounds, other) && FKeptGrid.Settles(bucket, bounds, other) &&
                    !kept(KeptLabel(k)))
                    return false;
            }
            return true;
        });
}

template <class F>
bool TCollisionIndex::ForEachCovered(std::uint32_t label, const TGridBox &bounds,
                                     F &&covered) const {
    if (FPoints.empty())
        return true;
    const TPlacedLabel &l = FLabels[label];
    const auto point = [&](std::uint32_t p) -> const drawing::TPlanePoint & {
        return FLabels[FPoints[p]].Point;
    };
    const auto placeBefore = [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(point(a).X, point(a).Y) < std::tie(point(b).X, point(b).Y);
    };
    return FPointGrid.ForEachBucketOf(
        bounds, FBuckets, [&](std::uint32_t, std::span<const std::uint32_t> entries) {
            const bool byPlace = entries.size() > FewPoints;
            for (auto at = entries.begin(); at != entries.end();) {
                // The points at this place: all of a run in an ordered bucket, else this one.
                auto end = at + 1;
                if (byPlace && end != entries.end() && !placeBefore(*at, *end))
                    end = std::upper_bound(end, entries.end(), *at, placeBefore);
                if (BoxesMeet(bounds, FPointBounds[*at]) &&
                    TLabelFootprint::Covers(l.Point, ShapeOf(l), point(*at), FClearance))
                    for (auto p = at; p != end; ++p)
                        if (FPoints[*p] != label && !covered(FPoints[*p]))
                            return false;
                at = end;
            }
            return true;
        });
}

TCollisionIndex::TDecision TCollisionIndex::Decide(std::uint32_t kept) const {
    const std::uint32_t label = KeptLabel(kept);
    const TPlacedLabel &l = FLabels[label];
    // Without a clearance a label asks with the bounds it is kept under.
    const TGridBox bounds = FClearance > 0 ? BoundsOf(label) : FKeptBounds[kept];
    TDecision decision;
    // Surveys are walked point after point, so the label written next is the likeliest to be met,
    // and it is asked first.
    const std::uint32_t next = kept + 1 < FKeptCount ? KeptLabel(kept + 1) : All;
    if (next != All) {
        const TPlacedLabel &n = FLabels[next];
        if (TLabelFootprint::Meets(l.Point, ShapeOf(l), n.Point, ShapeOf(n), FClearance))
            return {true, next};
        if (TLabelFootprint::Covers(l.Point, ShapeOf(l), n.Point, FClearance))
            return {true, std::nullopt};
    }
    // The kept labels' points lie within their bounds: one question of the grid asks for both.
    // The label written next was asked already, and answers the same again.
    ForEachKept(bounds, All, [&](std::uint32_t other) {
        const TPlacedLabel &o = FLabels[other];
        if (other == label || other == next)
            return true;
        if (TLabelFootprint::Meets(l.Point, ShapeOf(l), o.Point, ShapeOf(o), FClearance))
            decision.Met = other;
        decision.Colliding =
            decision.Met || TLabelFootprint::Covers(l.Point, ShapeOf(l), o.Point, FClearance);
        return !decision.Colliding;
    });
    if (!decision.Colliding)
        decision.Colliding = !ForEachCovered(label, bounds, [](std::uint32_t) { return false; });
    return decision;
}

bool TCollisionIndex::OverlapsOf(std::uint32_t label,
                                 const std::function<bool(const TLabelOverlap &)> &overlap) const {
    const TPlacedLabel &l = FLabels[label];
    const auto report = [&](TOverlapKind kind) {
        std::ranges::sort(FFound);
        for (const std::uint32_t other : FFound)
            if (!overlap({label, other, kind}))
                return false;
        return true;
    };
    FFound.clear();
    ForEachKept(BoundsOf(label), label, [&](std::uint32_t other) {
        const TPlacedLabel &o = FLabels[other];
        if (TLabelFootprint::Meets(l.Point, ShapeOf(l), o.Point, ShapeOf(o), FClearance))
            FFound.push_back(other);
        return true;
    });
    if (!report(TOverlapKind::Label))
        return false;
    if (!IsKept(l))
        return true; // a label left out covers nothing
    FFound.clear();
    ForEachCovered(label, BoundsOf(label), [&](std::uint32_t other) {
        FFound.push_back(other);
        return true;
    });
    return report(TOverlapKind::Point);
}
