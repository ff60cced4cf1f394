// What part of a drawing a picture shows and at what scale: the drawing's extents, and the
// mapping from drawing units (y up) to picture pixels (y down) that fits them into a picture.
#pragma once

#include "AciColors.h"
#include "drawing/Drawing.h"

namespace drawing {

struct TExtents {
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
    bool Empty = true;

    void Add(double x, double y);
    void Add(const TExtents &other);
    double Width() const { return Empty ? 0 : MaxX - MinX; }
    double Height() const { return Empty ? 0 : MaxY - MinY; }
};

// The area an entity covers; a text's length is estimated from its characters.
TExtents EntityExtents(const TEntity &entity);
TExtents DrawingExtents(const TDrawing &drawing);

// The colour an entity shows in: its own, or its layer's where it has "by layer" or "by block".
TRgb EntityColor(const TDrawing &drawing, const TEntity &entity);

struct TPictureFrame {
    double Scale = 1;   // pixels per drawing unit
    double CenterX = 0; // the drawing point at the picture's centre
    double CenterY = 0;
    double Width = 0; // of the picture, pixels
    double Height = 0;

    // Fits `extents` into a picture of the given size with a margin around them. Empty or
    // degenerate extents give a frame that still maps (a point shows in the middle).
    static TPictureFrame Fit(const TExtents &extents, double width, double height,
                             double margin = 16);

    double PixelX(double x) const { return Width / 2 + (x - CenterX) * Scale; }
    double PixelY(double y) const { return Height / 2 - (y - CenterY) * Scale; }
    double DrawingX(double px) const { return CenterX + (px - Width / 2) / Scale; }
    double DrawingY(double py) const { return CenterY - (py - Height / 2) / Scale; }
};

} // namespace drawing
