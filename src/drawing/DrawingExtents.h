// The area each entity of a drawing covers, and the whole drawing's: texts by their boxes from
// the text metrics, points and lines by their coordinates. The DXF header, the view a drawing
// opens on and the pictures of it all take their extents from here.
#pragma once

#include "Drawing.h"
#include "drawing/text/TextMetrics.h"

namespace drawing {

struct TExtents {
    double MinX = 0;
    double MinY = 0;
    double MinZ = 0;
    double MaxX = 0;
    double MaxY = 0;
    double MaxZ = 0;
    bool Empty = true;

    // A point that is not finite is left out.
    void Add(double x, double y, double z = 0);
    void Add(const TExtents &other);
    // Half the spans never overflow; a whole span beyond the largest double is that double.
    double HalfWidth() const { return Empty ? 0 : MaxX / 2 - MinX / 2; }
    double HalfHeight() const { return Empty ? 0 : MaxY / 2 - MinY / 2; }
    double Width() const;
    double Height() const;
    double CenterX() const { return MinX / 2 + MaxX / 2; }
    double CenterY() const { return MinY / 2 + MaxY / 2; }
};

// A text entity as the text metrics take it; it refers to the entity's text.
TTextProperties TextPropertiesOf(const TDrawing &drawing, const TEntity &text);
// The box of a text entity (corners in drawing units), as every picture of it draws it.
TTextBox TextBox(const TDrawing &drawing, const TEntity &text);

TExtents EntityExtents(const TDrawing &drawing, const TEntity &entity);
TExtents DrawingExtents(const TDrawing &drawing);

} // namespace drawing
