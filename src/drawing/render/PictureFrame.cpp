#include "PictureFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drawing {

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
    frame.CenterX = extents.CenterX();
    frame.CenterY = extents.CenterY();
    const double usableWidth = std::max(1.0, width - 2 * margin);
    const double usableHeight = std::max(1.0, height - 2 * margin);
    const double spanX = extents.Width();
    const double spanY = extents.Height();
    if (spanX <= 0 && spanY <= 0)
        return frame;
    constexpr double None = std::numeric_limits<double>::infinity();
    frame.Scale =
        std::min({spanX > 0 ? usableWidth / spanX : None, spanY > 0 ? usableHeight / spanY : None,
                  std::numeric_limits<double>::max()});
    return frame;
}

} // namespace drawing
