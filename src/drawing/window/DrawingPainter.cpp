#include "drawing/window/DrawingPainter.h"

#include "drawing/render/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>

namespace drawing {

namespace {

// Characters the text metrics have no strokes for are laid out in a font of this many pixels
// and fitted into their box.
constexpr double LayoutPixels = 100;
constexpr double PointRadius = 1.5;
// Below this height of a capital (pixels) a text cannot be read: it is drawn as a stroke through
// its box, as CAD programs draw texts too small to read, which costs a fraction of the glyphs.
constexpr double GreekBelowPixels = 3;

QColor ColorOf(const TDrawing &drawing, const TEntity &entity, TBackground background) {
    const TRgb rgb = EntityColor(drawing, entity, background);
    return QColor(rgb.R, rgb.G, rgb.B);
}

QPointF Pixel(const TPictureFrame &frame, TPlanePoint p) {
    return {frame.PixelX(p.X), frame.PixelY(p.Y)};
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

void PaintText(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
               const TPictureFrame &frame, const QRectF &visible, TBackground background,
               TGlyphPaths &paths) {
    const double pixels = frame.Scale * entity.Height;
    if (!(pixels > 0.3))
        return;
    const TTextBox box = TextBox(drawing, entity);
    TExtents extents;
    for (const TPlanePoint &corner : box.Corners)
        extents.Add(corner.X, corner.Y);
    if (!PixelBounds(extents, frame).intersects(visible))
        return;
    const QColor colour = ColorOf(drawing, entity, background);
    if (pixels < GreekBelowPixels)
        GreekText(painter, box, colour, frame);
    else
        PaintGlyphs(painter, drawing, entity, colour, frame, paths);
}

void PaintEntity(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
                 const TPictureFrame &frame, const QRectF &visible, TBackground background,
                 TGlyphPaths &paths) {
    if (entity.Kind == TEntityKind::Text) {
        PaintText(painter, drawing, entity, frame, visible, background, paths);
        return;
    }
    if (!PixelBounds(EntityExtents(drawing, entity), frame).intersects(visible))
        return;
    if (entity.Kind == TEntityKind::Point) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorOf(drawing, entity, background));
        painter.drawEllipse(QPointF(frame.PixelX(entity.First.X), frame.PixelY(entity.First.Y)),
                            PointRadius, PointRadius);
        return;
    }
    painter.setPen(QPen(ColorOf(drawing, entity, background), 0));
    painter.drawLine(QPointF(frame.PixelX(entity.First.X), frame.PixelY(entity.First.Y)),
                     QPointF(frame.PixelX(entity.Second.X), frame.PixelY(entity.Second.Y)));
}

} // namespace

void PaintDrawing(QPainter &painter, const TDrawing &drawing, const TPictureFrame &frame,
                  const QRectF &visible, TBackground background) {
    const TRgb fill = BackgroundColor(background);
    painter.fillRect(visible, QColor(fill.R, fill.G, fill.B));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TGlyphPaths paths;
    for (const TEntity &entity : drawing.Entities())
        PaintEntity(painter, drawing, entity, frame, visible, background, paths);
}

} // namespace drawing
