// TLabelFootprint is what a label occupies in the drawing: the boxes of its texts (rotated
// rectangles from the text metrics the drawing window, the SVG and the DXF extents use) and its
// strokes (the comma and the drawn minus line), with the surveyed point it stands on. Two labels
// collide when their footprints share a point; a label covers a survey point that lies inside
// one of its boxes or on one of its strokes. Boxes and strokes are closed: touching is meeting.
// With a clearance, labels that come closer than it collide too, as a reader cannot tell them
// apart: one label's boxes and strokes are grown by it on every side, along its own frame.
//
// A footprint is its point and its shape: what the label occupies about the point, on the label's
// own frame (U along the baseline, V across it, from the surveyed point), where the boxes are
// upright, in single precision rounded outward. A box is then at most a ten-millionth of its size
// larger than the text's, never smaller, so no collision is missed. Labels that share a rotation
// (all of them, but those turned to fit) are compared on that frame without turning anything.
// The labels of a run have few shapes (a shape changes with the digits' ink at the ends of a
// part, not with the point), so a million labels keep each shape once (TLabelOverlaps).
#pragma once

#include "base/FieldsByName.h"
#include "cad/PointLabel.h"
#include "drawing/text/TextMetrics.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Boxes, like strokes, list their lower left corner (their start), then the upper right (their
// end); they are made with their fields named (base::TFieldsByName).
struct TPlaneBounds {
    [[no_unique_address]] base::TFieldsByName ByName{};
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
};

// Axes of the drawing turned about an origin: coordinates along Cos, Sin and across it.
struct TPlaneFrame {
    drawing::TPlanePoint Origin;
    double Cos = 1;
    double Sin = 0;
};

// A box on a label's frame, in drawing units from the point.
struct TFrameBox {
    [[no_unique_address]] base::TFieldsByName ByName{};
    float U0 = 0;
    float V0 = 0;
    float U1 = 0;
    float V1 = 0;
};
// A stroke on a label's frame.
struct TFrameStroke {
    [[no_unique_address]] base::TFieldsByName ByName{};
    float U0 = 0;
    float V0 = 0;
    float U1 = 0;
    float V1 = 0;
};

// What a label occupies about its point. Shapes are the same when all their numbers are, bit for
// bit; boxes and strokes beyond the counts are zeros.
struct TLabelShape {
    double Cos = 1; // the baseline's direction
    double Sin = 0;
    TFrameBox All; // holds every box, every stroke and the point
    std::array<TFrameBox, 2> Boxes{};
    std::array<TFrameStroke, 2> Strokes{};
    std::uint8_t BoxCount = 0;
    std::uint8_t StrokeCount = 0;

    bool operator==(const TLabelShape &other) const;
};

struct TLabelShapeHash {
    std::size_t operator()(const TLabelShape &shape) const;
};

class TLabelFootprint {
public:
    using TPoint = drawing::TPlanePoint; // X easting, Y northing
    using TStroke = std::array<TPoint, 2>;

    TLabelFootprint() = default;
    // The footprint of a label, from the numbers the writer sends for it.
    explicit TLabelFootprint(const TPointLabel &label);
    TLabelFootprint(TPoint point, const TLabelShape &shape) : FPoint(point), FShape(shape) {}
    // Only the surveyed point: a point whose label was left out.
    static TLabelFootprint PointOnly(const TSurveyPoint &point);

    TPoint Point() const { return FPoint; }
    const TLabelShape &Shape() const { return FShape; }
    bool HasLabel() const { return FShape.BoxCount > 0; }
    // The texts' boxes and the strokes in drawing units; corners as drawing::TTextBox has them.
    std::size_t BoxCount() const { return FShape.BoxCount; }
    drawing::TTextBox Box(std::size_t k) const;
    std::size_t StrokeCount() const { return FShape.StrokeCount; }
    TStroke Stroke(std::size_t k) const;

    // `clearance` in drawing units.
    bool Meets(const TLabelFootprint &other, double clearance = 0) const {
        return Meets(FPoint, FShape, other.FPoint, other.FShape, clearance);
    }
    bool Covers(TPoint point, double clearance = 0) const {
        return Covers(FPoint, FShape, point, clearance);
    }
    // The same for labels whose shapes are kept elsewhere (TLabelOverlaps keeps each once).
    static bool Meets(TPoint point, const TLabelShape &shape, TPoint otherPoint,
                      const TLabelShape &otherShape, double clearance = 0);
    static bool Covers(TPoint point, const TLabelShape &shape, TPoint covered,
                       double clearance = 0);
    // Whether the label at `point` meets `other` at every angle `other` can be turned to about
    // its point: one of its boxes holds every place as near to that point as the nearest part of
    // `other`, with room to spare for the rounding of a turned label's numbers. False does not
    // say that some angle is free.
    static bool MeetsEveryTurn(TPoint point, const TLabelShape &shape, const TLabelFootprint &other,
                               double clearance = 0);
    // The label's own frame: its point, and its baseline's direction.
    TPlaneFrame OwnFrame() const { return {FPoint, FShape.Cos, FShape.Sin}; }
    // Bounds on `frame` that hold the boxes, the strokes and the point, grown by `clearance` on
    // the label's own frame: as tight as that frame where `frame` runs along its baseline.
    TPlaneBounds BoundsOn(const TPlaneFrame &frame, double clearance = 0) const {
        return BoundsOn(FPoint, FShape, frame, clearance);
    }
    static TPlaneBounds BoundsOn(TPoint point, const TLabelShape &shape, const TPlaneFrame &frame,
                                 double clearance = 0);
    // The rectangle along the label's baseline that holds its boxes, strokes and point, `margin`
    // drawing units wider on every side: lower left, lower right, upper right, upper left.
    std::array<TPoint, 4> Frame(double margin) const;

private:
    TPoint FPoint;
    TLabelShape FShape;

    TPoint ToDrawing(double u, double v) const;
    TPoint ToFrame(TPoint p) const;
};
