// Paints model space with QPainter exactly as the SVG writer writes it: the same colours, text
// layout and framing.
#pragma once

#include "drawing/Drawing.h"
#include "drawing/render/PictureFrame.h"

class QPainter;
class QRectF;

namespace drawing {

// Paints every entity that may show inside `visible` (picture pixels) on the background.
void PaintDrawing(QPainter &painter, const TDrawing &drawing, const TPictureFrame &frame,
                  const QRectF &visible, TBackground background = TBackground::Dark);

} // namespace drawing
