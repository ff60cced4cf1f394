// TLabelOverlaps keeps the labels of a run as the writer placed them and finds those that
// collide: a label that meets another label, or covers another survey point that was written.
// After a run, candidate pairs come from a uniform grid of the footprints' bounds (TBoxGrid);
// each is then tested exactly on the rotated boxes and the strokes. While a run turns or leaves
// out labels, the labels placed so far are kept in an R-tree (Boost.Geometry) that each new label
// asks before it is written.
#pragma once

#include "base/BlockAllocator.h"
#include "cad/LabelFootprint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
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
    const TLabelShape *Shape = nullptr; // kept by the TLabelOverlaps; no boxes when left out
    std::uint32_t Node = 0;             // in the point list
    TLabelOutcome Outcome = TLabelOutcome::Written;

    TLabelFootprint Footprint() const { return {Point, *Shape}; }
};

// One collision; both are indices into TLabelOverlaps::Labels(). For two labels, Label is the
// later one in the order of writing (the one put onto the other). For a label left out, Other
// is a written label it would have met.
struct TLabelOverlap {
    std::uint32_t Label = 0;
    std::uint32_t Other = 0;
    TOverlapKind Kind = TOverlapKind::Label;
    bool operator==(const TLabelOverlap &) const = default;
};

// In large blocks, which Linux backs with large pages.
using TPlacedLabels = std::vector<TPlacedLabel, base::TBlockAllocator<TPlacedLabel>>;

class TLabelOverlaps {
public:
    TLabelOverlaps();
    ~TLabelOverlaps();
    TLabelOverlaps(TLabelOverlaps &&) noexcept;
    TLabelOverlaps &operator=(TLabelOverlaps &&) noexcept;

    // Forgets everything; room for `expected` labels.
    void Clear(std::size_t expected = 0);

    // Whether `footprint` meets no label placed so far (placed with `placing` set).
    bool Free(const TLabelFootprint &footprint) const;
    // The labels placed so far that `footprint` meets.
    std::vector<std::size_t> Met(const TLabelFootprint &footprint) const;

    // Records a point and its label in the order of writing. `placing`: later labels ask Free and
    // Met about it. Returns its index.
    std::size_t Add(std::size_t node, TLabelOutcome outcome, const TLabelFootprint &footprint,
                    bool placing);
    // A label left out because it would have met the placed label `other`.
    void AddLeftOutOverlap(std::size_t label, std::size_t other);

    // Finds every collision among the written labels and the points, after the last Add; with
    // the overlaps of the labels left out, in the order of writing.
    void Find();

    const TPlacedLabels &Labels() const { return FLabels; }
    const std::vector<TLabelOverlap> &Overlaps() const { return FOverlaps; }
    // Written labels with at least one collision: meeting a label (either of the two) or covering
    // a point.
    std::vector<std::size_t> CollidingLabels() const;
    std::size_t CollidingCount() const;
    std::size_t Count(TLabelOutcome outcome) const;
    // The shapes the labels kept have between them.
    std::size_t ShapeCount() const { return FShapes.size(); }

private:
    struct TPlacing;
    std::vector<bool> Colliding() const;
    TPlacedLabels FLabels;
    // Each shape once; a set's elements stay where they are as it grows.
    std::unordered_set<TLabelShape, TLabelShapeHash> FShapes;
    TPlaneFrame FFrame; // the first label's: the trees' bounds are on it
    std::vector<TLabelOverlap> FOverlaps;
    std::vector<TLabelOverlap> FLeftOut;
    std::unique_ptr<TPlacing> FPlacing; // the R-tree of labels placed so far
};
