#include "cad/LabelFootprint.h"

#include "base/Hash.h"
#include "cad/SinglePrecision.h"
#include "drawing/text/BaselineBoxes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using TPoint = TLabelFootprint::TPoint;

TPoint PlanePoint(const TSurveyPoint &p) {
    return {p.Easting, p.Northing};
}

// Where `p` lies on the frame of the label at `origin`.
TPoint OnFrame(TPoint origin, const TLabelShape &shape, TPoint p) {
    const TPoint d{p.X - origin.X, p.Y - origin.Y};
    return {d.X * shape.Cos + d.Y * shape.Sin, d.Y * shape.Cos - d.X * shape.Sin};
}

double Dot(TPoint a, TPoint b) {
    return a.X * b.X + a.Y * b.Y;
}

TFrameBox Union(const TFrameBox &a, const TFrameBox &b) {
    return {.U0 = std::min(a.U0, b.U0),
            .V0 = std::min(a.V0, b.V0),
            .U1 = std::max(a.U1, b.U1),
            .V1 = std::max(a.V1, b.V1)};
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
// A stroke grown by `clearance` on every side: the rectangle about it (a square about a stroke
// of no length).
TShape StrokeShape(const TFrameStroke &s, double clearance) {
    if (!(clearance > 0))
        return StrokeShape(s);
    const double du = s.U1 - s.U0;
    const double dv = s.V1 - s.V0;
    const double length = std::hypot(du, dv);
    const TPoint along = length > 0 ? TPoint{du / length * clearance, dv / length * clearance}
                                    : TPoint{clearance, 0};
    const TPoint across{-along.Y, along.X};
    const TPoint start{s.U0 - along.X, s.V0 - along.Y};
    const TPoint end{s.U1 + along.X, s.V1 + along.Y};
    return {{{{start.X - across.X, start.Y - across.Y},
              {end.X - across.X, end.Y - across.Y},
              {end.X + across.X, end.Y + across.Y},
              {start.X + across.X, start.Y + across.Y}}},
            4,
            length == 0};
}

// A box grown by `clearance` on every side, rounded outward as the boxes are kept.
TFrameBox GrownBox(const TFrameBox &b, double clearance) {
    return {.U0 = FloatBelow(b.U0 - clearance),
            .V0 = FloatBelow(b.V0 - clearance),
            .U1 = FloatAbove(b.U1 + clearance),
            .V1 = FloatAbove(b.V1 + clearance)};
}

// The shape with its boxes, and the box that holds them all, grown by `clearance`; the strokes
// grow where they are tested (StrokeShape).
TLabelShape GrownShape(const TLabelShape &shape, double clearance) {
    TLabelShape grown = shape;
    grown.All = GrownBox(shape.All, clearance);
    for (std::size_t k = 0; k < shape.BoxCount; ++k)
        grown.Boxes[k] = GrownBox(shape.Boxes[k], clearance);
    return grown;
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

// Whether the shapes' shadows lie apart on an axis of the frame.
bool ApartOnFrame(const TShape &a, const TShape &b) {
    return ApartOn({1, 0}, a, b) || ApartOn({0, 1}, a, b);
}

// Convex shapes share a point unless an axis holds them apart: the frame's own axes, or one
// across an edge of either (the separating axis theorem; the frame's axes complete it for shapes
// that have shrunk to a stroke or a point).
bool ShapesMeet(const TShape &a, const TShape &b) {
    if (ApartOnFrame(a, b))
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
    const double rotation = LabelRadians(label.Rotation);
    const drawing::TTurn turn = drawing::TurnOf(rotation);
    FShape.Cos = turn.Cos;
    FShape.Sin = turn.Sin;

    // Both texts run along the label's baseline, so their boxes are measured on it and moved to
    // where the text hangs: the whole part's alignment point, and the point itself.
    drawing::TTextProperties whole;
    whole.Text = label.Whole;
    whole.Font = drawing::TextFontOf(label.Font);
    whole.Height = label.WholeHeight;
    whole.Rotation = rotation;
    whole.ObliqueAngle = LabelRadians(label.Oblique);
    whole.HorizontalAlignment = label.WholeAlignment.Horizontal;
    whole.VerticalAlignment = label.WholeAlignment.Vertical;
    whole.Insertion = whole.Alignment = PlanePoint(label.WholeAlignmentPoint);
    // The whole parts, the decimal parts: each kind in its own form.
    thread_local std::array<drawing::TBaselineBoxes, 2> measured;
    const auto addBox = [this](const drawing::TTextProperties &text, TPoint at) {
        const drawing::TInkBox box = measured[FShape.BoxCount].Of(text);
        FShape.Boxes[FShape.BoxCount++] = {.U0 = FloatBelow(at.X + box.Left),
                                           .V0 = FloatBelow(at.Y + box.Bottom),
                                           .U1 = FloatAbove(at.X + box.Right),
                                           .V1 = FloatAbove(at.Y + box.Top)};
    };
    addBox(whole, ToFrame(whole.Alignment));
    if (label.DecimalWanted) {
        drawing::TTextProperties decimal = whole;
        decimal.Text = label.Decimal;
        decimal.Height = label.DecimalHeight;
        decimal.HorizontalAlignment = label.DecimalAlignment.Horizontal;
        decimal.VerticalAlignment = label.DecimalAlignment.Vertical;
        decimal.Insertion = decimal.Alignment = FPoint;
        addBox(decimal, {0, 0});
    }
    for (const auto *stroke : {&label.Comma, &label.Minus}) {
        if (!*stroke)
            continue;
        const TPoint start = ToFrame(PlanePoint((*stroke)->Start));
        const TPoint end = ToFrame(PlanePoint((*stroke)->End));
        FShape.Strokes[FShape.StrokeCount++] = {.U0 = FloatNearest(start.X),
                                                .V0 = FloatNearest(start.Y),
                                                .U1 = FloatNearest(end.X),
                                                .V1 = FloatNearest(end.Y)};
    }

    TFrameBox &all = FShape.All;
    for (std::size_t k = 0; k < FShape.BoxCount; ++k)
        all = Union(all, FShape.Boxes[k]);
    for (std::size_t k = 0; k < FShape.StrokeCount; ++k) {
        const TFrameStroke &s = FShape.Strokes[k];
        all = Union(all, {.U0 = std::min(s.U0, s.U1),
                          .V0 = std::min(s.V0, s.V1),
                          .U1 = std::max(s.U0, s.U1),
                          .V1 = std::max(s.V0, s.V1)});
    }
}

TLabelFootprint TLabelFootprint::PointOnly(const TSurveyPoint &point) {
    return {PlanePoint(point), TLabelShape{}};
}

namespace {

// The shape's numbers as words, bit for bit, for comparing and hashing alike.
std::array<std::uint64_t, 13> Words(const TLabelShape &s) {
    const auto pair = [](float a, float b) {
        return std::uint64_t{std::bit_cast<std::uint32_t>(a)} << 32 |
               std::bit_cast<std::uint32_t>(b);
    };
    const auto box = [&](const TFrameBox &b) {
        return std::pair{pair(b.U0, b.U1), pair(b.V0, b.V1)};
    };
    const auto stroke = [&](const TFrameStroke &t) {
        return std::pair{pair(t.U0, t.V0), pair(t.U1, t.V1)};
    };
    const auto [all0, all1] = box(s.All);
    const auto [box00, box01] = box(s.Boxes[0]);
    const auto [box10, box11] = box(s.Boxes[1]);
    const auto [stroke00, stroke01] = stroke(s.Strokes[0]);
    const auto [stroke10, stroke11] = stroke(s.Strokes[1]);
    return {std::bit_cast<std::uint64_t>(s.Cos),
            std::bit_cast<std::uint64_t>(s.Sin),
            all0,
            all1,
            box00,
            box01,
            box10,
            box11,
            stroke00,
            stroke01,
            stroke10,
            stroke11,
            std::uint64_t{s.BoxCount} << 8 | s.StrokeCount};
}

// The same numbers bit for bit, as a shape's words are, compared in place: making the words anew
// for each comparison cost more than the comparing.
template <class T> bool SameBits(T a, T b) {
    using TBits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    return std::bit_cast<TBits>(a) == std::bit_cast<TBits>(b);
}

template <class TBox> bool SameBox(const TBox &a, const TBox &b) {
    return SameBits(a.U0, b.U0) && SameBits(a.V0, b.V0) && SameBits(a.U1, b.U1) &&
           SameBits(a.V1, b.V1);
}

} // namespace

bool TLabelShape::operator==(const TLabelShape &other) const {
    return SameBits(Cos, other.Cos) && SameBits(Sin, other.Sin) && SameBox(All, other.All) &&
           SameBox(Boxes[0], other.Boxes[0]) && SameBox(Boxes[1], other.Boxes[1]) &&
           SameBox(Strokes[0], other.Strokes[0]) && SameBox(Strokes[1], other.Strokes[1]) &&
           BoxCount == other.BoxCount && StrokeCount == other.StrokeCount;
}

std::size_t TLabelShapeHash::operator()(const TLabelShape &shape) const {
    std::uint64_t hash = 0;
    for (const std::uint64_t word : Words(shape))
        hash = (hash ^ word) * base::GoldenRatio64;
    return static_cast<std::size_t>(hash ^ hash >> 29);
}

TPoint TLabelFootprint::ToDrawing(double u, double v) const {
    return {FPoint.X + u * FShape.Cos - v * FShape.Sin, FPoint.Y + u * FShape.Sin + v * FShape.Cos};
}

TPoint TLabelFootprint::ToFrame(TPoint p) const {
    return OnFrame(FPoint, FShape, p);
}

drawing::TTextBox TLabelFootprint::Box(std::size_t k) const {
    const TFrameBox &b = FShape.Boxes[k];
    return {{ToDrawing(b.U0, b.V0), ToDrawing(b.U1, b.V0), ToDrawing(b.U1, b.V1),
             ToDrawing(b.U0, b.V1)}};
}

TLabelFootprint::TStroke TLabelFootprint::Stroke(std::size_t k) const {
    const TFrameStroke &s = FShape.Strokes[k];
    return {ToDrawing(s.U0, s.V0), ToDrawing(s.U1, s.V1)};
}

namespace {

// Upright boxes on one frame, the second moved by `offset`.
bool BoxesMeet(const TFrameBox &a, const TFrameBox &b, TPoint offset) {
    return !(a.U1 < b.U0 + offset.X || b.U1 + offset.X < a.U0 || a.V1 < b.V0 + offset.Y ||
             b.V1 + offset.Y < a.V0);
}

// Whether the box's corners are in order: lower left, then upper right.
bool Proper(const TFrameBox &box) {
    return box.U0 <= box.U1 && box.V0 <= box.V1;
}

// Whether the shape's box All holds each of its parts as they are tested: its boxes, when their
// corners are in order, and its strokes, unless they are grown by `clearance` (across a slanted
// stroke, a corner of its rectangle reaches farther than the clearance).
bool HoldsEveryPart(const TLabelShape &shape, double clearance) {
    if (clearance > 0 && shape.StrokeCount > 0)
        return false;
    for (std::size_t k = 0; k < shape.BoxCount; ++k)
        if (!Proper(shape.Boxes[k]))
            return false;
    return true;
}

bool Inside(const TFrameBox &box, TPoint p) {
    return box.U0 <= p.X && p.X <= box.U1 && box.V0 <= p.Y && p.Y <= box.V1;
}

} // namespace

namespace {

// Whether the shapes meet, the strokes of the first grown by `clearance` (its boxes already are).
bool ShapesOfLabelsMeet(TPoint point, const TLabelShape &shape, TPoint otherPoint,
                        const TLabelShape &otherShape, double clearance) {
    TFrameMap map;
    map.Origin = OnFrame(point, shape, otherPoint);
    map.Turned = otherShape.Cos != shape.Cos || otherShape.Sin != shape.Sin;
    if (map.Turned) {
        map.Cos = otherShape.Cos * shape.Cos + otherShape.Sin * shape.Sin;
        map.Sin = otherShape.Sin * shape.Cos - otherShape.Cos * shape.Sin;
        if (!ShapesMeet(BoxShape(shape.All), map(BoxShape(otherShape.All))))
            return false;
    } else {
        if (!BoxesMeet(shape.All, otherShape.All, map.Origin))
            return false; // most neighbours part here
        // On one frame two upright boxes meet as their intervals do.
        for (std::size_t i = 0; i < shape.BoxCount; ++i)
            for (std::size_t j = 0; j < otherShape.BoxCount; ++j)
                if (BoxesMeet(shape.Boxes[i], otherShape.Boxes[j], map.Origin))
                    return true;
    }

    const auto parts = [](const TLabelShape &f, double grow) {
        std::array<TShape, 4> all;
        std::size_t n = 0;
        for (std::size_t k = 0; k < f.BoxCount; ++k)
            all[n++] = BoxShape(f.Boxes[k]);
        for (std::size_t k = 0; k < f.StrokeCount; ++k)
            all[n++] = StrokeShape(f.Strokes[k], grow);
        return std::pair{all, n};
    };
    const auto [mine, myCount] = parts(shape, clearance);
    const auto [theirs, theirCount] = parts(otherShape, 0);
    // On one frame every two boxes were compared above, and two upright boxes that are not
    // turned inside out meet exactly as their intervals do: only the strokes are left to test.
    const auto comparedAbove = [&](std::size_t i, std::size_t j) {
        return !map.Turned && i < shape.BoxCount && j < otherShape.BoxCount &&
               Proper(shape.Boxes[i]) && Proper(otherShape.Boxes[j]);
    };
    // A part apart from the box that holds every part of the other label is apart from each of
    // them. Turned, the other label's box holds its parts on its own frame only.
    const bool mineHeld = HoldsEveryPart(shape, clearance);
    const TShape myAll = BoxShape(shape.All);
    std::array<bool, 4> mineApart{};
    if (!map.Turned && HoldsEveryPart(otherShape, 0)) {
        const TShape theirAll = map(BoxShape(otherShape.All));
        for (std::size_t i = 0; i < myCount; ++i)
            mineApart[i] = ApartOnFrame(mine[i], theirAll);
    }
    for (std::size_t j = 0; j < theirCount; ++j) {
        const TShape their = map(theirs[j]);
        if (mineHeld && ApartOnFrame(myAll, their))
            continue;
        for (std::size_t i = 0; i < myCount; ++i)
            if (!comparedAbove(i, j) && !mineApart[i] && ShapesMeet(mine[i], their))
                return true;
    }
    return false;
}

// Whether `p`, on the frame of the label, lies on its shape, the strokes grown by `clearance`
// (its boxes already are).
bool ShapeOfLabelCovers(const TLabelShape &shape, TPoint p, double clearance) {
    if (!Inside(shape.All, p))
        return false;
    for (std::size_t k = 0; k < shape.BoxCount; ++k)
        if (Inside(shape.Boxes[k], p))
            return true;
    for (std::size_t k = 0; k < shape.StrokeCount; ++k)
        if (ShapesMeet(StrokeShape(shape.Strokes[k], clearance), DotShape(p)))
            return true;
    return false;
}

} // namespace

bool TLabelFootprint::Meets(TPoint point, const TLabelShape &shape, TPoint otherPoint,
                            const TLabelShape &otherShape, double clearance) {
    if (shape.BoxCount == 0 || otherShape.BoxCount == 0)
        return false;
    if (!(clearance > 0)) // most runs: the kept shapes as they are, no copy
        return ShapesOfLabelsMeet(point, shape, otherPoint, otherShape, 0);
    return ShapesOfLabelsMeet(point, GrownShape(shape, clearance), otherPoint, otherShape,
                              clearance);
}

bool TLabelFootprint::Covers(TPoint point, const TLabelShape &shape, TPoint covered,
                             double clearance) {
    const TPoint p = OnFrame(point, shape, covered);
    if (!(clearance > 0))
        return ShapeOfLabelCovers(shape, p, 0);
    return ShapeOfLabelCovers(GrownShape(shape, clearance), p, clearance);
}

namespace {

// How far from the label's point its nearest part may lie: the nearest place of each box, the
// nearer end of each stroke. Turning the label about its point moves none of them nearer or
// farther.
double NearestPart(const TLabelShape &shape) {
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < shape.BoxCount; ++k) {
        const TFrameBox &b = shape.Boxes[k];
        nearest = std::min(nearest, std::hypot(std::clamp(0.0, double{b.U0}, double{b.U1}),
                                               std::clamp(0.0, double{b.V0}, double{b.V1})));
    }
    for (std::size_t k = 0; k < shape.StrokeCount; ++k) {
        const TFrameStroke &s = shape.Strokes[k];
        nearest = std::min({nearest, std::hypot(double{s.U0}, double{s.V0}),
                            std::hypot(double{s.U1}, double{s.V1})});
    }
    return nearest;
}

} // namespace

bool TLabelFootprint::MeetsEveryTurn(TPoint point, const TLabelShape &shape,
                                     const TLabelFootprint &other, double clearance) {
    const TLabelShape &turned = other.FShape;
    if (shape.BoxCount == 0 || turned.BoxCount == 0)
        return false;
    // A label turned to another angle has its numbers worked out anew: the drawing's coordinates
    // turned and rounded, then kept in single precision. A ten-thousandth of the label's size and
    // a trillionth of the coordinates are far more than either can move a part, so every exact
    // test of the turned label against this one finds the place held here inside both.
    const TFrameBox &all = turned.All;
    const double size = std::max({std::fabs(double{all.U0}), std::fabs(double{all.U1}),
                                  std::fabs(double{all.V0}), std::fabs(double{all.V1})});
    const double coordinates = std::fabs(point.X) + std::fabs(point.Y) + std::fabs(other.FPoint.X) +
                               std::fabs(other.FPoint.Y);
    const double reach = NearestPart(turned) + 1e-4 * size + 1e-12 * coordinates;
    const TPoint at = OnFrame(point, shape, other.FPoint);
    for (std::size_t k = 0; k < shape.BoxCount; ++k) {
        const TFrameBox b = clearance > 0 ? GrownBox(shape.Boxes[k], clearance) : shape.Boxes[k];
        if (b.U0 + reach <= at.X && at.X + reach <= b.U1 && b.V0 + reach <= at.Y &&
            at.Y + reach <= b.V1)
            return true;
    }
    return false;
}

TPlaneBounds TLabelFootprint::BoundsOn(TPoint point, const TLabelShape &shape,
                                       const TPlaneFrame &frame, double clearance) {
    const TPoint d{point.X - frame.Origin.X, point.Y - frame.Origin.Y};
    const TPoint at{d.X * frame.Cos + d.Y * frame.Sin, d.Y * frame.Cos - d.X * frame.Sin};
    const TFrameBox all = clearance > 0 ? GrownBox(shape.All, clearance) : shape.All;
    if (frame.Cos == shape.Cos && frame.Sin == shape.Sin)
        return {.MinX = at.X + all.U0,
                .MinY = at.Y + all.V0,
                .MaxX = at.X + all.U1,
                .MaxY = at.Y + all.V1};
    // Turned against the frame: the bounds of the label's frame turned onto it.
    const double c = shape.Cos * frame.Cos + shape.Sin * frame.Sin;
    const double s = shape.Sin * frame.Cos - shape.Cos * frame.Sin;
    TPlaneBounds bounds{.MinX = at.X, .MinY = at.Y, .MaxX = at.X, .MaxY = at.Y};
    for (const double u : {all.U0, all.U1}) {
        for (const double v : {all.V0, all.V1}) {
            const TPoint p{at.X + u * c - v * s, at.Y + u * s + v * c};
            bounds = {.MinX = std::min(bounds.MinX, p.X),
                      .MinY = std::min(bounds.MinY, p.Y),
                      .MaxX = std::max(bounds.MaxX, p.X),
                      .MaxY = std::max(bounds.MaxY, p.Y)};
        }
    }
    return bounds;
}

std::array<TPoint, 4> TLabelFootprint::Frame(double margin) const {
    const double u0 = FShape.All.U0 - margin;
    const double u1 = FShape.All.U1 + margin;
    const double v0 = FShape.All.V0 - margin;
    const double v1 = FShape.All.V1 + margin;
    return {ToDrawing(u0, v0), ToDrawing(u1, v0), ToDrawing(u1, v1), ToDrawing(u0, v1)};
}
