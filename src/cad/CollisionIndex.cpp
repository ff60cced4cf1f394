#include "cad/CollisionIndex.h"

#include "cad/SinglePrecision.h"

TGridBox GridBox(const TPlaneBounds &b) {
    return {FloatBelow(b.MinX), FloatBelow(b.MinY), FloatAbove(b.MaxX), FloatAbove(b.MaxY)};
}

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// A bucket of more points than this is ordered by place, so that the points of a pile are passed
// over at once; the few points of other buckets are tested one by one.
constexpr std::size_t FewPoints = 16;

constexpr std::uint32_t All = std::numeric_limits<std::uint32_t>::max();

bool Kept(const TPlacedLabel &label) {
    return label.Outcome != TLabelOutcome::LeftOut;
}

std::vector<std::uint32_t> KeptOf(const TPlacedLabels &labels) {
    std::vector<std::uint32_t> kept;
    for (std::uint32_t i = 0; i < labels.size(); ++i)
        if (Kept(labels[i]))
            kept.push_back(i);
    return kept;
}

// The bounds on `frame` of the labels `which`, or of their points only.
template <class Boxes>
Boxes BoundsOnFrame(const TPlacedLabels &labels, const std::vector<std::uint32_t> *which,
                    const TPlaneFrame &frame) {
    static const TLabelShape PointOnly;
    Boxes bounds;
    const auto add = [&](const TPlacedLabel &label) {
        const TLabelShape &shape = which ? *label.Shape : PointOnly;
        bounds.push_back(GridBox(TLabelFootprint::BoundsOn(label.Point, shape, frame)));
    };
    if (which) {
        bounds.reserve(which->size());
        for (const std::uint32_t i : *which)
            add(labels[i]);
    } else {
        bounds.reserve(labels.size());
        for (const TPlacedLabel &label : labels)
            add(label);
    }
    return bounds;
}

} // namespace

TCollisionIndex::TCollisionIndex(const TPlacedLabels &labels, const TPlaneFrame &frame,
                                 double clearance)
    : FLabels(labels), FFrame(frame), FClearance(clearance), FKept(KeptOf(labels)),
      FKeptBounds(BoundsOnFrame<TBoxes>(labels, &FKept, frame)), FKeptGrid(FKeptBounds),
      FPointBounds(BoundsOnFrame<TBoxes>(labels, nullptr, frame)),
      FPointGrid(FPointBounds, FKeptGrid.CellWidth(), FKeptGrid.CellHeight()) {
    FPointGrid.SortBuckets(FewPoints, [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(labels[a].Point.X, labels[a].Point.Y, a) <
               std::tie(labels[b].Point.X, labels[b].Point.Y, b);
    });
}

TGridBox TCollisionIndex::BoundsOf(std::uint32_t label) const {
    const TPlacedLabel &l = FLabels[label];
    return GridBox(TLabelFootprint::BoundsOn(l.Point, *l.Shape, FFrame, FClearance));
}

template <class F>
bool TCollisionIndex::ForEachKept(const TGridBox &bounds, std::uint32_t before, F &&kept) const {
    // Kept labels are numbered in the order of writing, and so are a bucket's entries.
    const auto last =
        static_cast<std::uint32_t>(std::ranges::lower_bound(FKept, before) - FKept.begin());
    return FKeptGrid.ForEachBucketOf(
        bounds, FBuckets, [&](std::uint32_t bucket, std::span<const std::uint32_t> entries) {
            for (const std::uint32_t k : entries) {
                if (k >= last)
                    break;
                const TGridBox &other = FKeptBounds[k];
                if (BoxesMeet(bounds, other) && FKeptGrid.Settles(bucket, bounds, other) &&
                    !kept(FKept[k]))
                    return false;
            }
            return true;
        });
}

template <class F> bool TCollisionIndex::ForEachCovered(std::uint32_t label, F &&covered) const {
    const TPlacedLabel &l = FLabels[label];
    const TGridBox bounds = BoundsOf(label);
    const auto placeBefore = [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(FLabels[a].Point.X, FLabels[a].Point.Y) <
               std::tie(FLabels[b].Point.X, FLabels[b].Point.Y);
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
                    TLabelFootprint::Covers(l.Point, *l.Shape, FLabels[*at].Point, FClearance))
                    for (auto p = at; p != end; ++p)
                        if (*p != label && !covered(*p))
                            return false;
                at = end;
            }
            return true;
        });
}

std::optional<std::uint32_t> TCollisionIndex::FirstMet(std::uint32_t label) const {
    const TPlacedLabel &l = FLabels[label];
    std::optional<std::uint32_t> met;
    ForEachKept(BoundsOf(label), All, [&](std::uint32_t other) {
        const TPlacedLabel &o = FLabels[other];
        if (other != label &&
            TLabelFootprint::Meets(l.Point, *l.Shape, o.Point, *o.Shape, FClearance))
            met = other;
        return !met;
    });
    return met;
}

bool TCollisionIndex::CoversAnotherPoint(std::uint32_t label) const {
    return !ForEachCovered(label, [](std::uint32_t) { return false; });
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
        if (TLabelFootprint::Meets(l.Point, *l.Shape, o.Point, *o.Shape, FClearance))
            FFound.push_back(other);
        return true;
    });
    if (!report(TOverlapKind::Label))
        return false;
    if (!Kept(l))
        return true; // a label left out covers nothing
    FFound.clear();
    ForEachCovered(label, [&](std::uint32_t other) {
        FFound.push_back(other);
        return true;
    });
    return report(TOverlapKind::Point);
}
