#include "drawing/window/DrawingPainter.h"

#include "drawing/render/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

namespace drawing {

namespace {

// Characters the text metrics have no strokes for are laid out in a font of this many pixels
// and fitted into their box.
constexpr double LayoutPixels = 100;
// Below this height of a capital (pixels) a text cannot be read: it is drawn as a stroke through
// its box, as CAD programs draw texts too small to read, which costs a fraction of the glyphs.
constexpr double GreekBelowPixels = 3;
// Below this, a text (a capital) or a line is one pixel at most: where a whole survey is in view
// its labels are a crowd of such specks, shown as points as cheaply as points are.
constexpr double SpeckBelowPixels = 1;
// Entities are found some pixels beyond the picture, since strokes and dots spill over their
// boxes.
constexpr double FindMarginPixels = 4;

QColor ColorOf(const TDrawing &drawing, const TEntity &entity, TBackground background) {
    const TRgb rgb = EntityColor(drawing, entity, background);
    return QColor(rgb.R, rgb.G, rgb.B);
}

QPointF Pixel(const TPictureFrame &frame, TPlanePoint p) {
    return {frame.PixelX(p.X), frame.PixelY(p.Y)};
}

// The point a text is placed by: its insertion point when left on the baseline, else its
// alignment point.
TPoint3 Anchor(const TEntity &text) {
    return text.LeftBaseline() ? text.First : text.Second;
}

// The strokes of each glyph as a path on the text's frame, made once per painting.
class TGlyphPaths {
public:
    const QPainterPath &Of(TTextFont font, char32_t code, const TGlyph &glyph) {
        auto [it, added] = FPaths.try_emplace({font, code});
        if (added) {
            std::size_t first = 0;
            for (const std::uint16_t end : glyph.StrokeEnds) {
                it->second.moveTo(glyph.Points[first].X, glyph.Points[first].Y);
                for (std::size_t i = first + 1; i < end; ++i)
                    it->second.lineTo(glyph.Points[i].X, glyph.Points[i].Y);
                first = end;
            }
        }
        return it->second;
    }

    // A character in a system font, fitted into its box.
    void PaintFallback(QPainter &painter, const TPlacedGlyph &placed) {
        const QString text = QString::fromUcs4(&placed.Code, 1);
        const QRectF tight = FMetrics.tightBoundingRect(text);
        const TInkBox &ink = placed.Glyph->Ink;
        if (tight.width() <= 0 || tight.height() <= 0)
            return;
        painter.save();
        painter.translate(placed.U + ink.Left, ink.Bottom);
        painter.scale(ink.Width() / tight.width(), -ink.Height() / tight.height());
        painter.setFont(FFont);
        painter.drawText(QPointF(-tight.left(), -tight.bottom()), text);
        painter.restore();
    }

private:
    std::map<std::pair<TTextFont, char32_t>, QPainterPath> FPaths;
    QFont FFont = [] {
        QFont font(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(static_cast<int>(LayoutPixels));
        return font;
    }();
    QFontMetricsF FMetrics{FFont};
};

// Points and specks are not painted one by one: each sets the pixels of a layer over the picture
// (a later one over an earlier one, as painting would), which is laid over the picture once at
// the end. A point is a dot three pixels across, its corners half covered, as the point of a
// CAD program shows; a speck one pixel.
class TDotLayer {
public:
    explicit TDotLayer(const QRectF &visible)
        : FOrigin(visible.toAlignedRect().topLeft()),
          FLayer(visible.toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied) {
        FLayer.fill(Qt::transparent);
    }

    void Point(QPointF pixel, const QColor &colour) {
        const QPoint at = Cell(pixel);
        const QRgb full = colour.rgb();
        const QRgb half = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), 110));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                Set(at.x() + dx, at.y() + dy, dx != 0 && dy != 0 ? half : full);
    }
    void Speck(QPointF pixel, const QColor &colour) {
        const QPoint at = Cell(pixel);
        Set(at.x(), at.y(), colour.rgb());
    }
    void PaintOver(QPainter &painter) const { painter.drawImage(FOrigin, FLayer); }

private:
    QPoint FOrigin;
    QImage FLayer;

    QPoint Cell(QPointF pixel) const {
        // Far beyond the picture any cell outside it will do.
        constexpr double Far = 1e6;
        return QPoint(static_cast<int>(std::floor(std::clamp(pixel.x(), -Far, Far))),
                      static_cast<int>(std::floor(std::clamp(pixel.y(), -Far, Far)))) -
               FOrigin;
    }
    // A half-covered corner never takes the place of a fully covered pixel.
    void Set(int x, int y, QRgb value) {
        if (x < 0 || y < 0 || x >= FLayer.width() || y >= FLayer.height())
            return;
        QRgb &pixel = reinterpret_cast<QRgb *>(FLayer.scanLine(y))[x];
        if (qAlpha(value) >= qAlpha(pixel))
            pixel = value;
    }
};

// A stroke through the middle of the text's box.
void GreekText(QPainter &painter, const TTextBox &box, const QColor &colour,
               const TPictureFrame &frame) {
    const auto &c = box.Corners;
    const auto middle = [](TPlanePoint a, TPlanePoint b) {
        return TPlanePoint{a.X / 2 + b.X / 2, a.Y / 2 + b.Y / 2};
    };
    painter.setPen(QPen(colour, 0));
    painter.drawLine(Pixel(frame, middle(c[0], c[3])), Pixel(frame, middle(c[1], c[2])));
}

void PaintGlyphs(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
                 const QColor &colour, const TPictureFrame &frame, TGlyphPaths &paths) {
    const TPictureText text = PlaceText(drawing, entity, frame);
    const TAffine &m = text.ToPixels;
    painter.save();
    painter.setTransform(QTransform(m.A, m.B, m.C, m.D, m.E, m.F), true);
    // Cosmetic: one pixel wide whatever the transform, as CAD programs draw shape fonts.
    const QPen stroke(colour, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    for (const TPlacedGlyph &glyph : text.Layout.Glyphs) {
        if (glyph.Glyph->Fallback()) {
            painter.setPen(colour);
            paths.PaintFallback(painter, glyph);
            painter.setPen(stroke);
            continue;
        }
        painter.translate(glyph.U, 0);
        painter.drawPath(paths.Of(text.Font, glyph.Code, *glyph.Glyph));
        painter.translate(-glyph.U, 0);
    }
    for (const TTextLine &line : text.Layout.Underlines)
        painter.drawLine(QPointF(line.From, line.V), QPointF(line.To, line.V));
    painter.restore();
}

// The pixels that an area of the drawing covers, a little larger, for skipping what cannot
// show; empty where it lies beyond what pixels can count.
QRectF PixelBounds(const TExtents &extents, const TPictureFrame &frame) {
    const QPointF a(frame.PixelX(extents.MinX), frame.PixelY(extents.MaxY));
    const QPointF b(frame.PixelX(extents.MaxX), frame.PixelY(extents.MinY));
    constexpr double Far = 1e9;
    if (!(std::fabs(a.x()) < Far && std::fabs(a.y()) < Far && std::fabs(b.x()) < Far &&
          std::fabs(b.y()) < Far))
        return {};
    return QRectF(a, b).normalized().adjusted(-3, -3, 3, 3);
}

// Paints entities one at a time, in the order given, onto one picture.
class TEntityPainter {
public:
    TEntityPainter(QPainter &painter, const TDrawing &drawing, const TPictureFrame &frame,
                   const QRectF &visible, TBackground background)
        : FPainter(painter), FDrawing(drawing), FFrame(frame), FVisible(visible),
          FBackground(background), FDots(visible) {
        const TRgb fill = BackgroundColor(background);
        painter.fillRect(visible, QColor(fill.R, fill.G, fill.B));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
    }

    void Paint(const TEntity &entity) {
        switch (entity.Kind) {
        case TEntityKind::Text:
            PaintText(entity);
            break;
        case TEntityKind::Point:
            FDots.Point(PixelOf(entity.First), ColorOf(FDrawing, entity, FBackground));
            break;
        case TEntityKind::Line:
            PaintLine(entity);
            break;
        }
    }

    void Finish() { FDots.PaintOver(FPainter); }

private:
    QPainter &FPainter;
    const TDrawing &FDrawing;
    const TPictureFrame &FFrame;
    QRectF FVisible;
    TBackground FBackground;
    TGlyphPaths FPaths;
    TDotLayer FDots;

    QPointF PixelOf(const TPoint3 &p) const { return {FFrame.PixelX(p.X), FFrame.PixelY(p.Y)}; }

    void PaintText(const TEntity &entity) {
        const double pixels = FFrame.Scale * entity.Height;
        if (!(pixels >= SpeckBelowPixels)) {
            FDots.Speck(PixelOf(Anchor(entity)), ColorOf(FDrawing, entity, FBackground));
            return;
        }
        const TTextBox box = TextBox(FDrawing, entity);
        TExtents extents;
        for (const TPlanePoint &corner : box.Corners)
            extents.Add(corner.X, corner.Y);
        if (!PixelBounds(extents, FFrame).intersects(FVisible))
            return;
        const QColor colour = ColorOf(FDrawing, entity, FBackground);
        if (pixels < GreekBelowPixels)
            GreekText(FPainter, box, colour, FFrame);
        else
            PaintGlyphs(FPainter, FDrawing, entity, colour, FFrame, FPaths);
    }

    void PaintLine(const TEntity &entity) {
        const QPointF from = PixelOf(entity.First);
        const QPointF to = PixelOf(entity.Second);
        const QColor colour = ColorOf(FDrawing, entity, FBackground);
        if (std::fabs(to.x() - from.x()) < SpeckBelowPixels &&
            std::fabs(to.y() - from.y()) < SpeckBelowPixels) {
            FDots.Speck((from + to) / 2, colour);
            return;
        }
        if (!PixelBounds(EntityExtents(FDrawing, entity), FFrame).intersects(FVisible))
            return;
        FPainter.setPen(QPen(colour, 0));
        FPainter.drawLine(from, to);
    }
};

bool Stopped(const std::atomic<bool> *stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

} // namespace

TExtents PaintedExtents(const TDrawing &drawing, const TEntity &entity) {
    return PaintedExtents(entity, EntityExtents(drawing, entity));
}

TExtents PaintedExtents(const TEntity &entity, TExtents extents) {
    if (entity.Kind == TEntityKind::Text) {
        const TPoint3 anchor = Anchor(entity);
        extents.Add(anchor.X, anchor.Y, anchor.Z);
    }
    return extents;
}

void IndexEntity(TBoxIndex &index, std::size_t entity, const TExtents &painted) {
    const std::size_t item = entity / EntitiesPerItem;
    if (item == index.Size())
        index.Add(painted);
    else
        index.Grow(item, painted);
}

TExtents PixelsInDrawing(const TPictureFrame &frame, const QRectF &pixels, double margin) {
    TExtents area;
    area.Add(frame.DrawingX(pixels.left() - margin), frame.DrawingY(pixels.bottom() + margin));
    area.Add(frame.DrawingX(pixels.right() + margin), frame.DrawingY(pixels.top() - margin));
    return area;
}

void PaintDrawing(QPainter &painter, const TDrawing &drawing, const TPictureFrame &frame,
                  const QRectF &visible, TBackground background) {
    TEntityPainter entities(painter, drawing, frame, visible, background);
    for (const TEntity &entity : drawing.Entities())
        entities.Paint(entity);
    entities.Finish();
}

bool PaintFound(QPainter &painter, const TDrawing &drawing, const TEntityList::TSnapshot &entities,
                const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                const QRectF &visible, TBackground background, const std::atomic<bool> *stop) {
    std::vector<std::uint64_t> found((index.Size() + 63) / 64);
    index.Find(PixelsInDrawing(frame, visible, FindMarginPixels), found);
    TEntityPainter painting(painter, drawing, frame, visible, background);
    for (std::size_t word = 0; word < found.size(); ++word) {
        if (Stopped(stop))
            return false;
        for (std::uint64_t bits = found[word]; bits != 0; bits &= bits - 1) {
            const std::size_t item = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const std::size_t last = std::min(entities.size(), (item + 1) * EntitiesPerItem);
            for (std::size_t entity = item * EntitiesPerItem; entity < last; ++entity)
                painting.Paint(entities[entity]);
        }
    }
    // The last few, whose run the index may still be growing, are not looked up.
    for (std::size_t entity = index.Size() * EntitiesPerItem; entity < entities.size(); ++entity)
        painting.Paint(entities[entity]);
    painting.Finish();
    return true;
}

} // namespace drawing
