// TDrawingOverlay: outlines that a drawing window draws over the drawing in one colour, for the
// eye only: they are no entities, and neither saved nor exported. The window knows nothing of
// what they mark; whoever fills it names it (the caption of its item in the View menu) and
// chooses the colour.
#pragma once

#include "drawing/text/TextMetrics.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace drawing {

// Four corners in turn, in drawing units: the frame of a label, upright or turned with it. Kept
// in place, not as a list of its own, since an overlay may hold one for every label of a large
// survey.
using TOverlayOutline = std::array<TPlanePoint, 4>;

struct TDrawingOverlay {
    QString Caption;
    QColor Color;
    std::vector<TOverlayOutline> Outlines;
};

} // namespace drawing
