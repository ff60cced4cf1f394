/*
 * Turns a text entity into what a picture draws: PlaceText lays the text out from its properties,
 * and FrameToPixels joins that layout's placement with the picture frame into one affine map.
 */
#include "PictureText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drawing {

namespace {

// NaN becomes 0 and infinities become the largest finite double of their sign, so an overflowing
// product still gives a usable coefficient.
double Finite(double value) {
    constexpr double Max = std::numeric_limits<double>::max();
    return std::isnan(value) ? 0 : std::clamp(value, -Max, Max);
}

} // namespace

// Column (A, B) is the baseline direction and column (C, D) the sheared up direction, both
// rotated, scaled to pixels and negated in y because pixels grow downwards.
TAffine FrameToPixels(const TTextPlacement &p, const TPictureFrame &frame) {
    const double size = Finite(frame.Scale * p.Height);
    const double along = Finite(size * p.WidthFactor);
    const double lean = Finite(size * p.Lean);
    TAffine m;
    m.A = Finite(along * p.Cos);
    m.B = Finite(-along * p.Sin);
    m.C = Finite(lean * p.Cos - size * p.Sin);
    m.D = Finite(-(lean * p.Sin + size * p.Cos));
    m.E = Finite(frame.PixelX(p.Origin.X));
    m.F = Finite(frame.PixelY(p.Origin.Y));
    return m;
}

TPictureText PlaceText(const TDrawing &drawing, const TEntity &text, const TPictureFrame &frame) {
    TPictureText placed;
    const TTextProperties properties = TextPropertiesOf(drawing, text);
    placed.Font = properties.Font;
    placed.Layout = LayoutText(properties);
    placed.ToPixels = FrameToPixels(placed.Layout.Placement, frame);
    placed.PixelHeight = Finite(frame.Scale * placed.Layout.Placement.Height);
    return placed;
}

} // namespace drawing
