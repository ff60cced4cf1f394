#include "cad/LabelFootprint.h"

#include "cad/SinglePrecision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <tuple>
#include <utility>

namespace {

using TPoint = TLabelFootprint::TPoint;
using TFrameBox = TLabelFootprint::TFrameBox;
using TFrameStroke = TLabelFootprint::TFrameStroke;

TPoint PlanePoint(const TSurveyPoint &p) {
    return {p.Easting, p.Northing};
}

double Dot(TPoint a, TPoint b) {
    return a.X * b.X + a.Y * b.Y;
}

TFrameBox Union(const TFrameBox &a, const TFrameBox &b) {
    return {std::min(a.U0, b.U0), std::max(a.U1, b.U1), std::min(a.V0, b.V0), std::max(a.V1, b.V1)};
}

// A convex shape of one, two or four corners on some frame. An upright box has its edges along
// the frame's axes, as a point has no edges across them.
struct TShape {
    std::array<TPoint, 4> Corners{};
    std::size_t Count = 0;
    bool Upright = false;
    std::span<const TPoint> Points() const { return {Corners.data(), Count}; }
};

TShape BoxShape(const TFrameBox &b) {
    return {{{{b.U0, b.V0}, {b.U1, b.V0}, {b.U1, b.V1}, {b.U0, b.V1}}}, 4, true};
}
TShape StrokeShape(const TFrameStroke &s) {
    return {{{{s.U0, s.V0}, {s.U1, s.V1}}}, 2, false};
}
TShape DotShape(TPoint p) {
    return {{{p}}, 1, true};
}

// Whether the shapes' shadows on `axis` lie apart.
bool ApartOn(TPoint axis, const TShape &a, const TShape &b) {
    const auto shadow = [axis](const TShape &shape) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const TPoint &p : shape.Points()) {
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

// Whether an axis across an edge of `shape` holds the shapes apart. A box is a rectangle, so two
// of its edges give every such axis; a stroke also tries its own direction, which holds apart two
// strokes on one line.
bool ApartAcrossEdgesOf(const TShape &shape, const TShape &a, const TShape &b) {
    if (shape.Upright)
        return false; // its axes are the frame's
    const std::size_t edges = shape.Count == 4 ? 2 : (shape.Count == 2 ? 1 : 0);
    for (std::size_t i = 0; i < edges; ++i) {
        const TPoint from = shape.Corners[i];
        const TPoint to = shape.Corners[i + 1];
        const TPoint edge{to.X - from.X, to.Y - from.Y};
        if (edge.X == 0 && edge.Y == 0)
            continue;
        if (ApartOn({-edge.Y, edge.X}, a, b))
            return true;
        if (shape.Count == 2 && ApartOn(edge, a, b))
            return true;
    }
    return false;
}

// Convex shapes share a point unless an axis holds them apart: the frame's own axes, or one
// across an edge of either (the separating axis theorem; the frame's axes complete it for shapes
// that have shrunk to a stroke or a point).
bool ShapesMeet(const TShape &a, const TShape &b) {
    if (ApartOn({1, 0}, a, b) || ApartOn({0, 1}, a, b))
        return false;
    if (a.Upright && b.Upright)
        return true;
    return !ApartAcrossEdgesOf(a, a, b) && !ApartAcrossEdgesOf(b, a, b);
}

// Where the shapes of another label's frame lie on this label's frame.
struct TFrameMap {
    TPoint Origin;
    double Cos = 1;
    double Sin = 0;
    bool Turned = false;

    TShape operator()(TShape shape) const {
        for (TPoint &p : shape.Corners) {
            p = Turned ? TPoint{Origin.X + p.X * Cos - p.Y * Sin, Origin.Y + p.X * Sin + p.Y * Cos}
                       : TPoint{Origin.X + p.X, Origin.Y + p.Y};
        }
        shape.Upright = shape.Upright && !Turned;
        return shape;
    }
};

} // namespace

TLabelFootprint::TLabelFootprint(const TPointLabel &label) : FPoint(PlanePoint(label.Point)) {
    const drawing::TTextFont font = drawing::TextFontOf(label.Font);
    const double rotation = LabelRadians(label.Rotation);
    // The labels of a run share their rotation, but for those turned to fit.
    thread_local double lastRotation = 0;
    thread_local std::pair<double, double> lastTurn{1, 0};
    if (rotation != lastRotation) {
        lastTurn = {std::cos(rotation), std::sin(rotation)};
        lastRotation = rotation;
    }
    std::tie(FCos, FSin) = lastTurn;

    drawing::TTextProperties whole;
    whole.Text = label.Whole;
    whole.Font = font;
    whole.Height = label.WholeHeight;
    whole.Rotation = rotation;
    whole.ObliqueAngle = LabelRadians(label.Oblique);
    whole.HorizontalAlignment = 2;
    whole.Insertion = whole.Alignment = PlanePoint(label.WholeAlignment);
    std::array<drawing::TTextProperties, 2> texts{whole, whole};
    if (label.DecimalWanted) {
        drawing::TTextProperties &decimal = texts[1];
        decimal.Text = label.Decimal;
        decimal.Height = label.DecimalHeight;
        decimal.HorizontalAlignment = 0;
        decimal.VerticalAlignment = label.DecimalOnBaseline ? 0 : 2;
        decimal.Insertion = decimal.Alignment = FPoint;
    }
    // The boxes are rectangles along the baseline, upright on the label's frame: their lower
    // left and upper right corners hold them.
    for (std::size_t k = 0; k < (label.DecimalWanted ? 2u : 1u); ++k) {
        const drawing::TTextBox box = drawing::TextBox(texts[k]);
        const TPoint low = ToFrame(box.Corners[0]);
        const TPoint high = ToFrame(box.Corners[2]);
        FBoxes[FBoxCount++] = {
            FloatBelow(std::min(low.X, high.X)), FloatAbove(std::max(low.X, high.X)),
            FloatBelow(std::min(low.Y, high.Y)), FloatAbove(std::max(low.Y, high.Y))};
    }
    for (const auto &stroke : {label.Comma, label.Minus}) {
        if (!stroke)
            continue;
        const TPoint start = ToFrame(PlanePoint(stroke->Start));
        const TPoint end = ToFrame(PlanePoint(stroke->End));
        FStrokes[FStrokeCount++] = {FloatNearest(start.X), FloatNearest(start.Y),
                                    FloatNearest(end.X), FloatNearest(end.Y)};
    }

    for (std::size_t k = 0; k < FBoxCount; ++k)
        FAll = Union(FAll, FBoxes[k]);
    for (std::size_t k = 0; k < FStrokeCount; ++k) {
        const TFrameStroke &s = FStrokes[k];
        FAll = Union(FAll, {std::min(s.U0, s.U1), std::max(s.U0, s.U1), std::min(s.V0, s.V1),
                            std::max(s.V0, s.V1)});
    }
}

TLabelFootprint TLabelFootprint::PointOnly(const TSurveyPoint &point) {
    TLabelFootprint footprint;
    footprint.FPoint = PlanePoint(point);
    return footprint;
}

TPoint TLabelFootprint::ToDrawing(double u, double v) const {
    return {FPoint.X + u * FCos - v * FSin, FPoint.Y + u * FSin + v * FCos};
}

TPoint TLabelFootprint::ToFrame(TPoint p) const {
    const TPoint d{p.X - FPoint.X, p.Y - FPoint.Y};
    return {d.X * FCos + d.Y * FSin, d.Y * FCos - d.X * FSin};
}

drawing::TTextBox TLabelFootprint::Box(std::size_t k) const {
    const TFrameBox &b = FBoxes[k];
    return {{ToDrawing(b.U0, b.V0), ToDrawing(b.U1, b.V0), ToDrawing(b.U1, b.V1),
             ToDrawing(b.U0, b.V1)}};
}

TLabelFootprint::TStroke TLabelFootprint::Stroke(std::size_t k) const {
    const TFrameStroke &s = FStrokes[k];
    return {ToDrawing(s.U0, s.V0), ToDrawing(s.U1, s.V1)};
}

namespace {

// Upright boxes on one frame, the second moved by `offset`.
bool BoxesMeet(const TFrameBox &a, const TFrameBox &b, TPoint offset) {
    return !(a.U1 < b.U0 + offset.X || b.U1 + offset.X < a.U0 || a.V1 < b.V0 + offset.Y ||
             b.V1 + offset.Y < a.V0);
}

bool Inside(const TFrameBox &box, TPoint p) {
    return box.U0 <= p.X && p.X <= box.U1 && box.V0 <= p.Y && p.Y <= box.V1;
}

} // namespace

bool TLabelFootprint::Meets(const TLabelFootprint &other) const {
    if (!HasLabel() || !other.HasLabel())
        return false;
    TFrameMap map;
    map.Origin = ToFrame(other.FPoint);
    map.Turned = other.FCos != FCos || other.FSin != FSin;
    if (map.Turned) {
        map.Cos = other.FCos * FCos + other.FSin * FSin;
        map.Sin = other.FSin * FCos - other.FCos * FSin;
        if (!ShapesMeet(BoxShape(FAll), map(BoxShape(other.FAll))))
            return false;
    } else {
        if (!BoxesMeet(FAll, other.FAll, map.Origin))
            return false; // most neighbours part here
        // On one frame two upright boxes meet as their intervals do.
        for (std::size_t i = 0; i < FBoxCount; ++i)
            for (std::size_t j = 0; j < other.FBoxCount; ++j)
                if (BoxesMeet(FBoxes[i], other.FBoxes[j], map.Origin))
                    return true;
    }

    const auto shapes = [](const TLabelFootprint &f) {
        std::array<TShape, 4> all;
        std::size_t n = 0;
        for (std::size_t k = 0; k < f.FBoxCount; ++k)
            all[n++] = BoxShape(f.FBoxes[k]);
        for (std::size_t k = 0; k < f.FStrokeCount; ++k)
            all[n++] = StrokeShape(f.FStrokes[k]);
        return std::pair{all, n};
    };
    const auto [mine, myCount] = shapes(*this);
    const auto [theirs, theirCount] = shapes(other);
    for (std::size_t j = 0; j < theirCount; ++j) {
        const TShape their = map(theirs[j]);
        for (std::size_t i = 0; i < myCount; ++i)
            if (ShapesMeet(mine[i], their))
                return true;
    }
    return false;
}

bool TLabelFootprint::Covers(TPoint point) const {
    const TPoint p = ToFrame(point);
    if (!Inside(FAll, p))
        return false;
    for (std::size_t k = 0; k < FBoxCount; ++k)
        if (Inside(FBoxes[k], p))
            return true;
    for (std::size_t k = 0; k < FStrokeCount; ++k)
        if (ShapesMeet(StrokeShape(FStrokes[k]), DotShape(p)))
            return true;
    return false;
}

TPlaneBounds TLabelFootprint::BoundsOn(const TPlaneFrame &frame) const {
    const TPoint d{FPoint.X - frame.Origin.X, FPoint.Y - frame.Origin.Y};
    const TPoint at{d.X * frame.Cos + d.Y * frame.Sin, d.Y * frame.Cos - d.X * frame.Sin};
    if (frame.Cos == FCos && frame.Sin == FSin)
        return {at.X + FAll.U0, at.Y + FAll.V0, at.X + FAll.U1, at.Y + FAll.V1};
    // Turned against the frame: the bounds of the label's frame turned onto it.
    const double c = FCos * frame.Cos + FSin * frame.Sin;
    const double s = FSin * frame.Cos - FCos * frame.Sin;
    TPlaneBounds bounds{at.X, at.Y, at.X, at.Y};
    for (const double u : {FAll.U0, FAll.U1}) {
        for (const double v : {FAll.V0, FAll.V1}) {
            const TPoint p{at.X + u * c - v * s, at.Y + u * s + v * c};
            bounds = {std::min(bounds.MinX, p.X), std::min(bounds.MinY, p.Y),
                      std::max(bounds.MaxX, p.X), std::max(bounds.MaxY, p.Y)};
        }
    }
    return bounds;
}

std::array<TPoint, 4> TLabelFootprint::Frame(double margin) const {
    const double u0 = FAll.U0 - margin;
    const double u1 = FAll.U1 + margin;
    const double v0 = FAll.V0 - margin;
    const double v1 = FAll.V1 + margin;
    return {ToDrawing(u0, v0), ToDrawing(u1, v0), ToDrawing(u1, v1), ToDrawing(u0, v1)};
}
