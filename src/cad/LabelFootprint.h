// TLabelFootprint is what a label occupies in the drawing: the boxes of its texts (rotated
// rectangles from the text metrics the drawing window, the SVG and the DXF extents use) and its
// strokes (the comma and the drawn minus line), with the surveyed point it stands on. Two labels
// collide when their footprints share a point; a label covers a survey point that lies inside
// one of its boxes or on one of its strokes. Boxes and strokes are closed: touching is meeting.
#pragma once

#include "cad/PointLabel.h"
#include "drawing/text/TextMetrics.h"

#include <array>
#include <cstdint>
#include <span>

struct TPlaneBounds {
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
};

class TLabelFootprint {
public:
    using TPoint = drawing::TPlanePoint; // X easting, Y northing
    using TStroke = std::array<TPoint, 2>;

    TLabelFootprint() = default;
    // The footprint of a label, from the numbers the writer sends for it.
    explicit TLabelFootprint(const TPointLabel &label);
    // Only the surveyed point: a point whose label was left out.
    static TLabelFootprint PointOnly(const TSurveyPoint &point);

    TPoint Point() const { return FPoint; }
    bool HasLabel() const { return FBoxCount > 0; }
    std::span<const drawing::TTextBox> Boxes() const { return {FBoxes.data(), FBoxCount}; }
    std::span<const TStroke> Strokes() const { return {FStrokes.data(), FStrokeCount}; }

    bool Meets(const TLabelFootprint &other) const;
    bool Covers(TPoint point) const;
    // Holds the boxes, the strokes and the point.
    TPlaneBounds Bounds() const;
    // The rectangle along the label's baseline that holds its boxes, strokes and point, `margin`
    // drawing units wider on every side: lower left, lower right, upper right, upper left.
    std::array<TPoint, 4> Frame(double margin) const;

private:
    TPoint FPoint;
    std::array<drawing::TTextBox, 2> FBoxes{};
    std::array<TStroke, 2> FStrokes{};
    std::uint8_t FBoxCount = 0;
    std::uint8_t FStrokeCount = 0;
};
