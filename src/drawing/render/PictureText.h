// A text entity as a picture draws it: its glyphs laid out by the text metrics, and the affine
// map from the text's frame (U along the baseline, V up, in heights) to picture pixels. The
// window and the SVG writer both draw from this, so the ink of every text lies in the box the
// text metrics give it.
#pragma once

#include "PictureFrame.h"
#include "drawing/text/TextMetrics.h"

namespace drawing {

// x' = A x + C y + E, y' = B x + D y + F (the order of SVG's matrix() and of QTransform).
struct TAffine {
    double A = 1;
    double B = 0;
    double C = 0;
    double D = 1;
    double E = 0;
    double F = 0;
};

struct TPictureText {
    TTextFont Font = TTextFont::Romans;
    TTextLayout Layout;
    TAffine ToPixels;
    double PixelHeight = 0; // of a capital
};

TPictureText PlaceText(const TDrawing &drawing, const TEntity &text, const TPictureFrame &frame);

// The map from a text's frame to picture pixels; every coefficient finite.
TAffine FrameToPixels(const TTextPlacement &placement, const TPictureFrame &frame);

// The em size of a system font that gives capitals of one height, for characters drawn in one.
inline constexpr double EmPerCapHeight = 1.37;

} // namespace drawing
