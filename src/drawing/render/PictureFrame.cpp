#include "PictureFrame.h"

#include "PictureText.h"

#include <algorithm>
#include <cmath>

namespace drawing {

void TExtents::Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (Empty) {
        MinX = MaxX = x;
        MinY = MaxY = y;
        Empty = false;
        return;
    }
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
}

void TExtents::Add(const TExtents &other) {
    if (other.Empty)
        return;
    Add(other.MinX, other.MinY);
    Add(other.MaxX, other.MaxY);
}

TExtents EntityExtents(const TEntity &entity) {
    TExtents extents;
    switch (entity.Kind) {
    case TEntityKind::Point:
        extents.Add(entity.First.X, entity.First.Y);
        break;
    case TEntityKind::Line:
        extents.Add(entity.First.X, entity.First.Y);
        extents.Add(entity.Second.X, entity.Second.Y);
        break;
    case TEntityKind::Text: {
        const TPictureText text = PlaceText(entity);
        const double length = text.FitLength > 0
                                  ? text.FitLength
                                  : CharacterCount(text.Runs) * text.Height * AdvancePerCapHeight;
        const double start = text.Anchor == TTextAnchor::Start    ? 0
                             : text.Anchor == TTextAnchor::Middle ? -length / 2
                                                                  : -length;
        const double c = std::cos(text.Rotation);
        const double s = std::sin(text.Rotation);
        // The corners of the text's box, from the baseline's descenders to its capitals.
        for (double along : {start, start + length})
            for (double up : {-0.3 * text.Height, text.Height})
                extents.Add(text.X + along * c - (up + text.BaselineOffset) * s,
                            text.Y + along * s + (up + text.BaselineOffset) * c);
        break;
    }
    }
    return extents;
}

TExtents DrawingExtents(const TDrawing &drawing) {
    TExtents extents;
    for (const TEntity &entity : drawing.Entities())
        extents.Add(EntityExtents(entity));
    return extents;
}

TRgb EntityColor(const TDrawing &, const TEntity &entity) {
    // Layers carry the CAD program's default colour, 7, since nothing here sets another.
    constexpr int LayerColor = 7;
    const int index = entity.Color;
    return AciColor(index >= 1 && index <= 255 ? index : LayerColor);
}

TPictureFrame TPictureFrame::Fit(const TExtents &extents, double width, double height,
                                 double margin) {
    TPictureFrame frame;
    frame.Width = width;
    frame.Height = height;
    if (extents.Empty)
        return frame;
    frame.CenterX = (extents.MinX + extents.MaxX) / 2;
    frame.CenterY = (extents.MinY + extents.MaxY) / 2;
    const double usableWidth = std::max(1.0, width - 2 * margin);
    const double usableHeight = std::max(1.0, height - 2 * margin);
    const double spanX = extents.Width();
    const double spanY = extents.Height();
    if (spanX <= 0 && spanY <= 0)
        return frame;
    frame.Scale = std::min(spanX > 0 ? usableWidth / spanX : INFINITY,
                           spanY > 0 ? usableHeight / spanY : INFINITY);
    return frame;
}

} // namespace drawing
