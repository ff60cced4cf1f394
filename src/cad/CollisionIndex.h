// TCollisionIndex answers, after a run, the two questions asked of its labels: whether a written
// label collides, and with what. A label meets only labels kept in the drawing, so those are in
// one grid of their bounds, asked in the order of writing, so that a label is compared with those
// written before it without passing those written after. Their points lie within their bounds, so
// whether a label covers one of them is asked of the same grid; the points of labels left out are
// in a second grid. For the collisions themselves every point is in the second grid, where the
// points at one place lie together and are tested once, so that a pile of points costs a label
// one test.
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
    // What is asked of the index: whether labels collide, or with what.
    enum class EQuestion { Whether, With };

    // Indexes `labels` of the shapes `shapes` (both must outlive the index) with their bounds on
    // `frame`; labels that come closer than `clearance` collide.
    TCollisionIndex(const TPlacedLabels &labels, const TLabelShapes &shapes,
                    const TPlaneFrame &frame, EQuestion question, double clearance = 0);

    // The labels kept in the drawing (all but those left out), ascending: KeptCount() of them,
    // the k-th KeptLabel(k).
    std::uint32_t KeptCount() const { return FKeptCount; }
    std::uint32_t KeptLabel(std::uint32_t k) const { return FKept.empty() ? k : FKept[k]; }
    struct TDecision {
        bool Colliding = false;
        std::optional<std::uint32_t> Met; // a kept label it meets, where that settled it
    };
    // Whether the kept label Kept()[kept] meets another kept label or covers another point,
    // settled by the first it finds.
    TDecision Decide(std::uint32_t kept) const;
    // Calls `overlap` with every collision of `label` in the order of writing (the kept labels
    // written before it that it meets, then the points it covers) until it returns false; false
    // when it was stopped.
    bool OverlapsOf(std::uint32_t label,
                    const std::function<bool(const TLabelOverlap &)> &overlap) const;

private:
    using TBoxes = std::vector<TGridBox, base::TBlockAllocator<TGridBox>>;
    const TPlacedLabels &FLabels;
    const TLabelShapes &FShapes;
    TPlaneFrame FFrame;
    double FClearance;
    // The labels kept in the drawing, ascending; empty where every label is kept.
    std::vector<std::uint32_t> FKept;
    std::uint32_t FKeptCount;
    TBoxes FKeptBounds; // their bounds on the frame
    TBoxGrid FKeptGrid;
    // The points of the labels left out, or of every label, on the frame.
    std::vector<std::uint32_t> FPoints;
    TBoxes FPointBounds;
    TBoxGrid FPointGrid; // in cells of the kept grid's size; large buckets ordered by place
    mutable std::vector<std::uint32_t> FBuckets; // room for the grids' answers
    mutable std::vector<std::uint32_t> FFound;

    const TLabelShape &ShapeOf(const TPlacedLabel &label) const { return FShapes[label.Shape]; }
    // How many kept labels were written before `label`.
    std::uint32_t KeptBefore(std::uint32_t label) const;
    // The bounds a label asks the grids with: grown by the clearance.
    TGridBox BoundsOf(std::uint32_t label) const;
    // Calls `kept` with each kept label written before `before` whose bounds meet
    // `bounds`, each once, until it returns false.
    template <class F>
    bool ForEachKept(const TGridBox &bounds, std::uint32_t before, F &&kept) const;
    // Calls `covered` with each label but `label` in the point grid whose point `label` covers,
    // until it returns false.
    template <class F>
    bool ForEachCovered(std::uint32_t label, const TGridBox &bounds, F &&covered) const;
};
