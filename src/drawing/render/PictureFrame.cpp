#include "PictureFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drawing {

TRgb EntityColor(const TDrawing &, const TEntity &entity, TBackground background) {
    // Layers carry the CAD program's default colour, 7, since nothing here sets another.
    constexpr int LayerColor = 7;
    const int index = entity.Color;
    return AciColor(index >= 1 && index <= 255 ? index : LayerColor, background);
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
    // By halves: a whole span can be more than the largest double.
    const double halfX = extents.HalfWidth();
    const double halfY = extents.HalfHeight();
    if (halfX <= 0 && halfY <= 0)
        return frame;
    constexpr double None = std::numeric_limits<double>::infinity();
    frame.Scale =
        std::min({halfX > 0 ? usableWidth / 2 / halfX : None,
                  halfY > 0 ? usableHeight / 2 / halfY : None, std::numeric_limits<double>::max()});
    return frame;
}

} // namespace drawing
