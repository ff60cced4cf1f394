// What the drawing window's View > "Overlapping labels" shows after a run: a frame around each
// label that collides, in a colour that stands out from every colour a band can give a text.
#pragma once

#include "cad/LabelOverlaps.h"
#include "drawing/window/DrawingOverlay.h"

#include <QColor>

// A light orange: some 140 apart (in red, green and blue) from each colour a band's text can
// take (the fifteen of ColorToAci, white for the rest) and from the model space's background.
inline const QColor OverlapHighlight(255, 128, 64);

// The colliding labels of a run, each framed along its baseline 0.25 plotted mm outside it.
drawing::TDrawingOverlay OverlappingLabelsOverlay(const TLabelOverlaps &overlaps,
                                                  double horizontalScale);
