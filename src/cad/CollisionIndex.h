// TCollisionIndex answers, after a run, the two questions asked of its labels: whether a written
// label collides, and with what. A label meets only labels kept in the drawing, so those are in
// one grid of their bounds; any written point can be covered, so the points are in another. The
// points at one place lie together there and are tested once, so that a pile of points costs a
// label one test, and the labels kept are asked in the order of writing, so that a label is
// compared with those written before it without passing those written after.
#pragma once

#include "cad/BoxGrid.h"
#include "cad/LabelOverlaps.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Bounds in single precision, rounded outward: the grids and the tree only propose, so bounds a
// little too large cost nothing but a test, and bounds never too small miss nothing.
TGridBox GridBox(const TPlaneBounds &bounds);

class TCollisionIndex {
public:
    // Indexes `labels` (which must outlive the index) with their bounds on `frame`; labels that
    // come closer than `clearance` collide.
    TCollisionIndex(const TPlacedLabels &labels, const TPlaneFrame &frame, double clearance = 0);

    // A kept label other than the written label `label` that it meets, if there is one.
    std::optional<std::uint32_t> FirstMet(std::uint32_t label) const;
    // Whether the written label `label` covers the point of another label.
    bool CoversAnotherPoint(std::uint32_t label) const;
    // Calls `overlap` with every collision of `label` in the order of writing (the kept labels
    // written before it that it meets, then the points it covers) until it returns false; false
    // when it was stopped.
    bool OverlapsOf(std::uint32_t label,
                    const std::function<bool(const TLabelOverlap &)> &overlap) const;

private:
    using TBoxes = std::vector<TGridBox, base::TBlockAllocator<TGridBox>>;
    const TPlacedLabels &FLabels;
    TPlaneFrame FFrame;
    double FClearance;
    std::vector<std::uint32_t> FKept; // the labels kept in the drawing, ascending
    TBoxes FKeptBounds;               // their bounds on the frame
    TBoxGrid FKeptGrid;
    TBoxes FPointBounds; // every label's point on the frame
    TBoxGrid FPointGrid; // in cells of the kept grid's size; large buckets ordered by place
    mutable std::vector<std::uint32_t> FBuckets; // room for the grids' answers
    mutable std::vector<std::uint32_t> FFound;

    // The bounds a label asks the grids with: grown by the clearance.
    TGridBox BoundsOf(std::uint32_t label) const;
    // Calls `kept` with each kept label written before `before` whose bounds meet
    // `bounds`, each once, until it returns false.
    template <class F>
    bool ForEachKept(const TGridBox &bounds, std::uint32_t before, F &&kept) const;
    // Calls `covered` with each label but `label` whose point `label` covers, until it returns
    // false.
    template <class F> bool ForEachCovered(std::uint32_t label, F &&covered) const;
};
