/*
 * Collects bounding boxes over finite points, and works out spans and centres from halves so that
 * they cannot overflow. Entities become points: points and line ends as they are, texts as the
 * corners of their box from the text metrics, at the Z of the insertion point. A text's font comes
 * from its style, or Romans when the style index is out of range. DrawingExtents looks up each
 * style's font once before it walks every entity.
 */
#include "DrawingExtents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace drawing {

namespace {

// Doubles a half span but caps it first, so the result is at most the largest double: half of the
// largest double doubles back to it, and anything larger gives it too, never infinity.
double Span(double half) {
    return std::min(half, std::numeric_limits<double>::max() / 2) * 2;
}

} // namespace

void TExtents::Add(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    // The first finite point sets both corners, so the zero defaults of an empty extent are never
    // mixed in.
    if (Empty) {
        MinX = MaxX = x;
        MinY = MaxY = y;
        MinZ = MaxZ = z;
        Empty = false;
        return;
    }
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
    MinZ = std::min(MinZ, z);
    MaxZ = std::max(MaxZ, z);
}

void TExtents::Add(const TExtents &other) {
    if (other.Empty)
        return;
    // Adding both corners of a non-empty extent covers all of it.
    Add(other.MinX, other.MinY, other.MinZ);
    Add(other.MaxX, other.MaxY, other.MaxZ);
}

double TExtents::Width() const {
    return Span(HalfWidth());
}

double TExtents::Height() const {
    return Span(HalfHeight());
}

namespace {

TTextProperties PropertiesIn(const TEntity &text, TTextFont font) {
    TTextProperties properties;
    properties.Text = text.Text;
    properties.Font = font;
    properties.Height = text.Height;
    properties.Rotation = text.Rotation;
    properties.ObliqueAngle = text.ObliqueAngle;
    properties.HorizontalAlignment = text.HorizontalAlignment;
    properties.VerticalAlignment = text.VerticalAlignment;
    properties.Insertion = {text.First.X, text.First.Y};
    properties.Alignment = {text.Second.X, text.Second.Y};
    return properties;
}

TTextFont FontOfStyle(const TDrawing &drawing, std::uint32_t style) {
    // A style index beyond the table falls back to Romans.
    return style < drawing.Styles().size() ? TextFontOf(drawing.Styles()[style].FontFile)
                                           : TTextFont::Romans;
}

void AddEntity(TExtents &extents, const TEntity &entity, TTextFont font) {
    switch (entity.Kind) {
    case TEntityKind::Point:
        extents.Add(entity.First.X, entity.First.Y, entity.First.Z);
        break;
    case TEntityKind::Line:
        extents.Add(entity.First.X, entity.First.Y, entity.First.Z);
        extents.Add(entity.Second.X, entity.Second.Y, entity.Second.Z);
        break;
    case TEntityKind::Text:
        // A text lies in the plane of its insertion point.
        for (const TPlanePoint &corner : TextBox(PropertiesIn(entity, font)).Corners)
            extents.Add(corner.X, corner.Y, entity.First.Z);
        break;
    }
}

} // namespace

TTextProperties TextPropertiesOf(const TDrawing &drawing, const TEntity &text) {
    return PropertiesIn(text, FontOfStyle(drawing, text.Style));
}

TTextBox TextBox(const TDrawing &drawing, const TEntity &text) {
    return TextBox(TextPropertiesOf(drawing, text));
}

TExtents EntityExtents(const TDrawing &drawing, const TEntity &entity) {
    TExtents extents;
    AddEntity(extents, entity,
              entity.Kind == TEntityKind::Text ? FontOfStyle(drawing, entity.Style)
                                               : TTextFont::Romans);
    return extents;
}

TExtents DrawingExtents(const TDrawing &drawing) {
    // Each style's font once, not once a text.
    std::vector<TTextFont> fonts;
    for (std::uint32_t style = 0; style < drawing.Styles().size(); ++style)
        fonts.push_back(FontOfStyle(drawing, style));
    TExtents extents;
    for (const TEntity &entity : drawing.Entities())
        AddEntity(extents, entity,
                  entity.Style < fonts.size() ? fonts[entity.Style] : TTextFont::Romans);
    return extents;
}

} // namespace drawing
