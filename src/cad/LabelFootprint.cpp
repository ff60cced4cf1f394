#include "cad/LabelFootprint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using TPoint = TLabelFootprint::TPoint;

TPoint PlanePoint(const TSurveyPoint &p) {
    return {p.Easting, p.Northing};
}

TPoint Minus(TPoint a, TPoint b) {
    return {a.X - b.X, a.Y - b.Y};
}

double Dot(TPoint a, TPoint b) {
    return a.X * b.X + a.Y * b.Y;
}

// Whether the shapes' shadows on `axis` lie apart.
bool ApartOn(TPoint axis, std::span<const TPoint> a, std::span<const TPoint> b) {
    const auto shadow = [axis](std::span<const TPoint> shape) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const TPoint &p : shape) {
            const double d = Dot(axis, p);
            low = std::min(low, d);
            high = std::max(high, d);
        }
        return std::pair{low, high};
    };
    const auto [lowA, highA] = shadow(a);
    const auto [lowB, highB] = shadow(b);
    return highA < lowB || highB < lowA;
}

// Whether an axis across one of the edges of `shape` (a box, a stroke, a point) holds the shapes
// apart. A stroke also tries its own direction, which holds apart two strokes on one line.
bool ApartAcrossEdgesOf(std::span<const TPoint> shape, std::span<const TPoint> a,
                        std::span<const TPoint> b) {
    const std::size_t edges = shape.size() == 2 ? 1 : (shape.size() > 2 ? shape.size() : 0);
    for (std::size_t i = 0; i < edges; ++i) {
        const TPoint edge = Minus(shape[(i + 1) % shape.size()], shape[i]);
        if (edge.X == 0 && edge.Y == 0)
            continue;
        if (ApartOn({-edge.Y, edge.X}, a, b))
            return true;
        if (shape.size() == 2 && ApartOn(edge, a, b))
            return true;
    }
    return false;
}

// Convex shapes of one, two or four corners share a point unless an axis holds them apart: the
// drawing's own axes, or one across an edge of either (the separating axis theorem; the drawing's
// axes complete it for shapes that have shrunk to a stroke or a point).
bool ShapesMeet(std::span<const TPoint> a, std::span<const TPoint> b) {
    return !ApartOn({1, 0}, a, b) && !ApartOn({0, 1}, a, b) && !ApartAcrossEdgesOf(a, a, b) &&
           !ApartAcrossEdgesOf(b, a, b);
}

} // namespace

TLabelFootprint::TLabelFootprint(const TPointLabel &label) : FPoint(PlanePoint(label.Point)) {
    const drawing::TTextFont font = drawing::TextFontOf(label.Font);
    const double rotation = LabelRadians(label.Rotation);
    const double oblique = LabelRadians(label.Oblique);

    drawing::TTextSpec whole;
    whole.Text = label.Whole;
    whole.Font = font;
    whole.Height = label.WholeHeight;
    whole.Rotation = rotation;
    whole.ObliqueAngle = oblique;
    whole.HorizontalAlignment = 2;
    whole.Insertion = whole.Alignment = PlanePoint(label.WholeAlignment);
    FBoxes[FBoxCount++] = drawing::TextBox(whole);

    if (label.DecimalWanted) {
        drawing::TTextSpec decimal = whole;
        decimal.Text = label.Decimal;
        decimal.Height = label.DecimalHeight;
        decimal.HorizontalAlignment = 0;
        decimal.VerticalAlignment = label.DecimalOnBaseline ? 0 : 2;
        decimal.Insertion = decimal.Alignment = FPoint;
        FBoxes[FBoxCount++] = drawing::TextBox(decimal);
    }
    for (const auto &stroke : {label.Comma, label.Minus})
        if (stroke)
            FStrokes[FStrokeCount++] = {PlanePoint(stroke->Start), PlanePoint(stroke->End)};
}

TLabelFootprint TLabelFootprint::PointOnly(const TSurveyPoint &point) {
    TLabelFootprint footprint;
    footprint.FPoint = PlanePoint(point);
    return footprint;
}

bool TLabelFootprint::Meets(const TLabelFootprint &other) const {
    const auto meetsAny = [&other](std::span<const TPoint> shape) {
        for (const drawing::TTextBox &box : other.Boxes())
            if (ShapesMeet(shape, box.Corners))
                return true;
        for (const TStroke &stroke : other.Strokes())
            if (ShapesMeet(shape, stroke))
                return true;
        return false;
    };
    for (const drawing::TTextBox &box : Boxes())
        if (meetsAny(box.Corners))
            return true;
    for (const TStroke &stroke : Strokes())
        if (meetsAny(stroke))
            return true;
    return false;
}

bool TLabelFootprint::Covers(TPoint point) const {
    const std::span<const TPoint> dot(&point, 1);
    for (const drawing::TTextBox &box : Boxes())
        if (ShapesMeet(dot, box.Corners))
            return true;
    for (const TStroke &stroke : Strokes())
        if (ShapesMeet(dot, stroke))
            return true;
    return false;
}

TPlaneBounds TLabelFootprint::Bounds() const {
    TPlaneBounds bounds{FPoint.X, FPoint.Y, FPoint.X, FPoint.Y};
    const auto add = [&bounds](TPoint p) {
        bounds = {std::min(bounds.MinX, p.X), std::min(bounds.MinY, p.Y),
                  std::max(bounds.MaxX, p.X), std::max(bounds.MaxY, p.Y)};
    };
    for (const drawing::TTextBox &box : Boxes())
        std::ranges::for_each(box.Corners, add);
    for (const TStroke &stroke : Strokes())
        std::ranges::for_each(stroke, add);
    return bounds;
}

std::array<TPoint, 4> TLabelFootprint::Frame(double margin) const {
    // Along the whole part's baseline; a label without one is framed along the drawing's axes.
    TPoint along{1, 0};
    if (HasLabel()) {
        const TPoint edge = Minus(FBoxes[0].Corners[1], FBoxes[0].Corners[0]);
        const double length = std::hypot(edge.X, edge.Y);
        if (length > 0 && std::isfinite(length))
            along = {edge.X / length, edge.Y / length};
    }
    const TPoint across{-along.Y, along.X};
    double lowU = Dot(along, FPoint), highU = lowU;
    double lowV = Dot(across, FPoint), highV = lowV;
    const auto add = [&](TPoint p) {
        lowU = std::min(lowU, Dot(along, p));
        highU = std::max(highU, Dot(along, p));
        lowV = std::min(lowV, Dot(across, p));
        highV = std::max(highV, Dot(across, p));
    };
    for (const drawing::TTextBox &box : Boxes())
        std::ranges::for_each(box.Corners, add);
    for (const TStroke &stroke : Strokes())
        std::ranges::for_each(stroke, add);
    lowU -= margin;
    lowV -= margin;
    highU += margin;
    highV += margin;
    const auto at = [&](double u, double v) {
        return TPoint{along.X * u + across.X * v, along.Y * u + across.Y * v};
    };
    return {at(lowU, lowV), at(highU, lowV), at(highU, highV), at(lowU, highV)};
}
