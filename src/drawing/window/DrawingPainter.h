// Paints model space with QPainter exactly as the SVG writer writes it: the same colours, text
// layout and framing.
#pragma once

#include "drawing/Drawing.h"
#include "drawing/render/BoxIndex.h"
#include "drawing/render/PictureFrame.h"

#include <atomic>

class QPainter;
class QRectF;

namespace drawing {

// Paints every entity that may show inside `visible` (picture pixels) on the background.
void PaintDrawing(QPainter &painter, const TDrawing &drawing, const TPictureFrame &frame,
                  const QRectF &visible, TBackground background = TBackground::Dark);

// An index of a drawing's entities holds runs of this many entities made one after another as
// one item: a label's texts and point are made together and lie together, and the index takes
// a quarter of the memory it would take an entity.
inline constexpr std::size_t EntitiesPerItem = 4;

// Puts the entity's painted extents into `index`, first when its run begins and again whenever
// it changes (the run is then found where the entity was and where it is).
void IndexEntity(TBoxIndex &index, std::size_t entity, const TExtents &painted);

// The same picture, painted from the entities that `index` (IndexEntity's, of the whole runs of
// `entities`) finds inside `visible`, in their order. It reads the drawing's text styles and no
// entity beyond `entities`, so it may run on another thread while the drawing grows. False when
// `stop` turned true first: the picture is then unfinished.
bool PaintFound(QPainter &painter, const TDrawing &drawing, const TEntityList::TSnapshot &entities,
                const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                const QRectF &visible, TBackground background,
                const std::atomic<bool> *stop = nullptr);

// The area an entity may paint on: its extents, and for a text also the point it is placed by,
// where it shows as a speck once it is too small for a pixel.
TExtents PaintedExtents(const TDrawing &drawing, const TEntity &entity);
// The same from the entity's extents, where they are at hand.
TExtents PaintedExtents(const TEntity &entity, TExtents extents);

// The drawing's area under a rectangle of picture pixels grown by `margin` pixels.
TExtents PixelsInDrawing(const TPictureFrame &frame, const QRectF &pixels, double margin);

} // namespace drawing
