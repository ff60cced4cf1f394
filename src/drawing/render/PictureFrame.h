// What part of a drawing a picture shows and at what scale: the mapping from drawing units
// (y up) to picture pixels (y down) that fits the drawing's extents into a picture.
#pragma once

#include "AciColors.h"
#include "drawing/Drawing.h"
#include "drawing/DrawingExtents.h"

#include <cmath>

namespace drawing {

// The colour an entity shows in on `background`: its own, or its layer's where it has "by layer"
// or "by block".
TRgb EntityColor(const TDrawing &drawing, const TEntity &entity, TBackground background);

struct TPictureFrame {
    double Scale = 1;   // pixels per drawing unit
    double CenterX = 0; // the drawing point at the picture's centre
    double CenterY = 0;
    double Width = 0; // of the picture, pixels
    double Height = 0;

    // Fits `extents` into a picture of the given size with a margin around them. Empty or
    // degenerate extents give a frame that still maps (a point shows in the middle). Extents
    // as wide as the doubles reach still give a finite scale and centre.
    static TPictureFrame Fit(const TExtents &extents, double width, double height,
                             double margin = 16);

    double PixelX(double x) const { return Width / 2 + Offset(x, CenterX); }
    double PixelY(double y) const { return Height / 2 - Offset(y, CenterY); }
    double DrawingX(double px) const { return CenterX + (px - Width / 2) / Scale; }
    double DrawingY(double py) const { return CenterY - (py - Height / 2) / Scale; }

private:
    // (a - b) * Scale; where the difference of two far coordinates would overflow, each product
    // apart (the scale is then small enough for both).
    double Offset(double a, double b) const {
        const double difference = a - b;
        return std::isfinite(difference) ? difference * Scale : a * Scale - b * Scale;
    }
};

} // namespace drawing
