// TLabelOverlaps keeps the labels of a run as the writer placed them and finds those that
// collide: a label that meets another label, or covers another survey point that was written.
// After a run, each label is decided on its own, stopping at the first collision it has
// (TCollisionIndex: uniform grids of the bounds, then an exact test on the rotated boxes and the
// strokes); the collisions themselves are found afresh, label by label, only for those who ask
// for them, so that nothing grows with the number of labels that meet. While a run turns or
// leaves out labels, the labels kept so far are in an R-tree (Boost.Geometry) that each new label
// asks before it is written.
#pragma once

#include "base/BlockAllocator.h"
#include "cad/LabelFootprint.h"
#include "cad/LabelShapes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What became of a point's label.
enum class TLabelOutcome : std::uint8_t {
    Written,   // at the set rotation
    Turned,    // at another angle of the list, where it met no label
    NotTurned, // no angle of the list was free: written at the set rotation
    LeftOut,   // not written; the point entity was
};

enum class TOverlapKind : std::uint8_t {
    Label, // the label meets the other point's label
    Point, // the label covers the other survey point
};

// A label as it was placed: a million are kept at once, in 32 bytes each.
struct TPlacedLabel {
    drawing::TPlanePoint Point;
    // In the TLabelOverlaps' Shapes(). For a label left out, what it would have occupied: only
    // the labels it would have met are found with it.
    TShapeNumber Shape{};
    std::uint32_t Node = 0; // in the point list
    TLabelOutcome Outcome = TLabelOutcome::Written;
    bool Colliding = false; // written, and meets a label or covers a point (after Find)
};
static_assert(sizeof(TPlacedLabel) == 32, "a million labels are kept at once: 32 bytes each");

// One collision; both are indices into TLabelOverlaps::Labels(). For two labels, Label is the
// later one in the order of writing (the one put onto the other). For a label left out, Other
// is a label written before it that it would have met.
struct TLabelOverlap {
    std::uint32_t Label = 0;
    std::uint32_t Other = 0;
    TOverlapKind Kind = TOverlapKind::Label;
    bool operator==(const TLabelOverlap &) const = default;
};
static_assert(sizeof(TLabelOverlap) == 12, "an overlap is two label numbers and its kind");

// In large blocks, which Linux backs with large pages.
using TPlacedLabels = std::vector<TPlacedLabel, base::TBlockAllocator<TPlacedLabel>>;

class TLabelOverlaps {
public:
    TLabelOverlaps();
    ~TLabelOverlaps();
    TLabelOverlaps(TLabelOverlaps &&) noexcept;
    TLabelOverlaps &operator=(TLabelOverlaps &&) noexcept;

    // Forgets everything; room for `expected` labels. Labels, or a label and a point, that come
    // closer than `clearance` drawing units collide (TLabelFootprint).
    void Clear(std::size_t expected = 0, double clearance = 0);

    // Whether `footprint` meets no label placed so far (placed with `placing` set); the first
    // label it meets settles it.
    bool Free(const TLabelFootprint &footprint) const;
    // Whether a label placed so far meets `footprint` at every angle it can be turned to about its
    // point (TLabelFootprint::MeetsEveryTurn), so that no angle need be tried; false does not say
    // that one is free.
    bool MeetsEveryTurn(const TLabelFootprint &footprint) const;

    // Records a point and its label in the order of writing (for a label left out, the footprint
    // it would have had). `placing`: later labels ask Free about it. Returns its index.
    std::size_t Add(std::size_t node, TLabelOutcome outcome, const TLabelFootprint &footprint,
                    bool placing);

    // Decides which written labels collide, after the last Add.
    void Find();

    const TPlacedLabels &Labels() const { return FLabels; }
    const TLabelShapes &Shapes() const { return FShapes; }
    // What Labels()[label] occupies.
    TLabelFootprint Footprint(std::size_t label) const {
        return {FLabels[label].Point, FShapes[FLabels[label].Shape]};
    }
    // Calls `overlap` with every collision in the order of writing (by label; for each, the labels
    // it meets, then the points it covers, each by the other's index) until it returns false;
    // false when it was stopped. A label left out has a collision with each label written before
    // it that it would have met. The collisions are found afresh at each call.
    bool ForEachOverlap(const std::function<bool(const TLabelOverlap &)> &overlap) const;
    // Written labels with at least one collision: meeting a label (either of the two) or covering
    // a point.
    std::vector<std::size_t> CollidingLabels() const;
    std::size_t CollidingCount() const;
    std::size_t Count(TLabelOutcome outcome) const;
    // The shapes the labels kept have between them.
    std::size_t ShapeCount() const { return FShapes.Count(); }

private:
    struct TPlacing;
    TPlacedLabels FLabels;
    TLabelShapes FShapes;
    double FClearance = 0;
    TPlaneFrame FFrame;                 // the first label's: the trees' bounds are on it
    std::unique_ptr<TPlacing> FPlacing; // the R-tree of labels placed so far
};
