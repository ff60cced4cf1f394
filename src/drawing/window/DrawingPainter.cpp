#include "drawing/window/DrawingPainter.h"

#include "drawing/render/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace drawing {

namespace {

// Texts are laid out in a font of this many pixels and scaled to their size, so that small
// texts keep their proportions instead of snapping to whole pixel sizes.
constexpr double LayoutPixels = 100;
constexpr double PointRadius = 1.5;
// Below this size (em, pixels) a text cannot be read: it is drawn as a stroke along its
// baseline, as CAD programs draw texts too small to read, which costs a fraction of the glyphs.
constexpr double GreekBelowPixels = 4;

// The layout font of one text style and its metrics, made once per painting.
struct TStyleFont {
    QFont Font;
    QFontMetricsF Metrics;
    explicit TStyleFont(QFont font) : Font(std::move(font)), Metrics(Font) {}
};

class TStyleFonts {
public:
    explicit TStyleFonts(const TDrawing &drawing) : FDrawing(drawing) {}
    const TStyleFont &Of(const TEntity &text) {
        const std::size_t style = text.Style < FDrawing.Styles().size() ? text.Style : 0;
        if (FFonts.size() <= style)
            FFonts.resize(style + 1);
        if (!FFonts[style])
            FFonts[style].emplace(LayoutFont(style));
        return *FFonts[style];
    }

private:
    const TDrawing &FDrawing;
    std::vector<std::optional<TStyleFont>> FFonts;

    QFont LayoutFont(std::size_t style) const {
        QString family = style < FDrawing.Styles().size()
                             ? QString::fromStdString(FDrawing.Styles()[style].FontFile)
                             : QString();
        if (const qsizetype dot = family.lastIndexOf(u'.'); dot >= 0)
            family.truncate(dot);
        QFont font(family.isEmpty() ? QStringLiteral("sans-serif") : family);
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(static_cast<int>(LayoutPixels));
        return font;
    }
};

QColor ColorOf(const TDrawing &drawing, const TEntity &entity) {
    const TRgb rgb = EntityColor(drawing, entity);
    return QColor(rgb.R, rgb.G, rgb.B);
}

// A stroke where the text's baseline runs, its length estimated from its characters.
void GreekText(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
               const TPictureText &text, const TPictureFrame &frame) {
    const double length = text.FitLength > 0 ? text.FitLength
                                             : static_cast<double>(CharacterCount(text.Runs)) *
                                                   text.Height * AdvancePerCapHeight;
    const double start = text.Anchor == TTextAnchor::Start    ? 0
                         : text.Anchor == TTextAnchor::Middle ? -length / 2
                                                              : -length;
    const double c = std::cos(text.Rotation);
    const double s = std::sin(text.Rotation);
    // Half a capital above the baseline: where the eye expects the text.
    const double up = text.BaselineOffset + text.Height / 2;
    const auto at = [&](double along) {
        return QPointF(frame.PixelX(text.X + along * c - up * s),
                       frame.PixelY(text.Y + along * s + up * c));
    };
    painter.setPen(QPen(ColorOf(drawing, entity), 0));
    painter.drawLine(at(start), at(start + length));
}

void PaintText(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
               const TPictureFrame &frame, TStyleFonts &fonts) {
    const TPictureText text = PlaceText(entity);
    const double pixels = text.Height * EmPerCapHeight * frame.Scale;
    if (text.Runs.empty() || !(pixels > 0.5))
        return;
    if (pixels < GreekBelowPixels) {
        GreekText(painter, drawing, entity, text, frame);
        return;
    }
    const TStyleFont &layout = fonts.Of(entity);
    QFont font = layout.Font;
    const QFontMetricsF &metrics = layout.Metrics;
    double width = 0;
    for (const TTextRun &run : text.Runs)
        width += metrics.horizontalAdvance(QString::fromStdString(run.Text));

    painter.save();
    painter.translate(frame.PixelX(text.X), frame.PixelY(text.Y));
    painter.rotate(-text.Rotation * 180 / std::numbers::pi);
    painter.translate(0, -text.BaselineOffset * frame.Scale);
    painter.shear(-std::tan(text.Oblique), 0);
    const double scale = pixels / LayoutPixels;
    painter.scale(scale, scale);
    if (text.FitLength > 0 && width > 0)
        painter.scale(text.FitLength * frame.Scale / scale / width, 1);
    painter.setPen(ColorOf(drawing, entity));
    double x = text.Anchor == TTextAnchor::Start    ? 0
               : text.Anchor == TTextAnchor::Middle ? -width / 2
                                                    : -width;
    if (text.FitLength > 0)
        x = 0;
    for (const TTextRun &run : text.Runs) {
        font.setUnderline(run.Underline);
        painter.setFont(font);
        const QString part = QString::fromStdString(run.Text);
        painter.drawText(QPointF(x, 0), part);
        x += metrics.horizontalAdvance(part);
    }
    painter.restore();
}

void PaintEntity(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
                 const TPictureFrame &frame, TStyleFonts &fonts) {
    switch (entity.Kind) {
    case TEntityKind::Text:
        PaintText(painter, drawing, entity, frame, fonts);
        break;
    case TEntityKind::Point:
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorOf(drawing, entity));
        painter.drawEllipse(QPointF(frame.PixelX(entity.First.X), frame.PixelY(entity.First.Y)),
                            PointRadius, PointRadius);
        break;
    case TEntityKind::Line:
        painter.setPen(QPen(ColorOf(drawing, entity), 0));
        painter.drawLine(QPointF(frame.PixelX(entity.First.X), frame.PixelY(entity.First.Y)),
                         QPointF(frame.PixelX(entity.Second.X), frame.PixelY(entity.Second.Y)));
        break;
    }
}

// The entity's area in picture pixels, a little larger, for skipping what cannot show.
QRectF PixelBounds(const TEntity &entity, const TPictureFrame &frame) {
    const TExtents extents = EntityExtents(entity);
    const QPointF a(frame.PixelX(extents.MinX), frame.PixelY(extents.MaxY));
    const QPointF b(frame.PixelX(extents.MaxX), frame.PixelY(extents.MinY));
    return QRectF(a, b).normalized().adjusted(-3, -3, 3, 3);
}

} // namespace

void PaintDrawing(QPainter &painter, const TDrawing &drawing, const TPictureFrame &frame,
                  const QRectF &visible) {
    const TRgb background = ModelSpaceBackground;
    painter.fillRect(visible, QColor(background.R, background.G, background.B));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TStyleFonts fonts(drawing);
    for (const TEntity &entity : drawing.Entities())
        if (PixelBounds(entity, frame).intersects(visible))
            PaintEntity(painter, drawing, entity, frame, fonts);
}

} // namespace drawing
