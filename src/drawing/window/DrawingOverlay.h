// TDrawingOverlay: outlines that a drawing window draws over the drawing in one colour, for the
// eye only: they are no entities, and neither saved nor exported. The window knows nothing of
// what they mark; whoever fills it names it (the caption of its item in the View menu) and
// chooses the colour.
#pragma once

#include "drawing/text/TextMetrics.h"

#include <QColor>
#include <QString>

#include <vector>

namespace drawing {

struct TDrawingOverlay {
    QString Caption;
    QColor Color;
    std::vector<std::vector<TPlanePoint>> Outlines; // closed polygons, in drawing units
};

} // namespace drawing
