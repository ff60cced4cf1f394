// Paints a drawing overlay's outlines two pixels wide over a picture. An outline too small to
// see (under a few pixels across) is marked by a small square in the cell of a grid it falls in,
// one square a cell, so that where the whole drawing is in view the marks stay apart and the
// reader can count the places that have them instead of seeing one solid block. The grid is
// fixed to the drawing, so panning moves the marks with it.
#pragma once

#include "drawing/render/BoxIndex.h"
#include "drawing/render/PictureFrame.h"
#include "drawing/window/DrawingOverlay.h"

#include <atomic>

class QPainter;
class QRectF;

namespace drawing {

// The boxes of the outlines, numbered as they are, for PaintOverlayFound.
TBoxIndex IndexOutlines(const TDrawingOverlay &overlay);

// Every outline that shows inside `visible`.
void PaintOverlay(QPainter &painter, const TDrawingOverlay &overlay, const TPictureFrame &frame,
                  const QRectF &visible);

// The same, from the outlines that `index` finds there; false when `stop` turned true first.
bool PaintOverlayFound(QPainter &painter, const TDrawingOverlay &overlay,
                       const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                       const QRectF &visible, const std::atomic<bool> *stop = nullptr);

} // namespace drawing
