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

class QImage;
class QRectF;

namespace drawing {

// The boxes of the outlines, numbered as they are, for PaintOverlayFound.
TBoxIndex IndexOutlines(const TDrawingOverlay &overlay);

// Every outline of the overlay whose box `index` (IndexOutlines') holds, over the part
// `visible` of `picture` (its pixels). No painter may be open on the picture: upright outlines
// and the marks are set into its pixels directly. An outline is marked in the cell that the
// centre of its box in the index falls in.
void PaintOverlay(QImage &picture, const TDrawingOverlay &overlay,
                  const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                  const QRectF &visible);

// The same picture, from only the outlines that `index` finds inside `visible`; false when
// `stop` turned true first.
bool PaintOverlayFound(QImage &picture, const TDrawingOverlay &overlay,
                       const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                       const QRectF &visible, const std::atomic<bool> *stop = nullptr);

} // namespace drawing
