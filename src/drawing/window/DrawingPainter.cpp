#include "drawing/window/DrawingPainter.h"

#include "drawing/render/PictureText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace drawing {

namespace {

// Texts are laid out in a font of this many pixels and scaled to their size, so that small
// texts keep their proportions instead of snapping to whole pixel sizes.
constexpr double LayoutPixels = 100;
constexpr double PointRadius = 1.5;

QColor ColorOf(const TDrawing &drawing, const TEntity &entity) {
    const TRgb rgb = EntityColor(drawing, entity);
    return QColor(rgb.R, rgb.G, rgb.B);
}

QString FontFamily(const TDrawing &drawing, const TEntity &text) {
    if (text.Style >= drawing.Styles().size())
        return QStringLiteral("sans-serif");
    QString font = QString::fromStdString(drawing.Styles()[text.Style].FontFile);
    if (const qsizetype dot = font.lastIndexOf(u'.'); dot >= 0)
        font.truncate(dot);
    return font.isEmpty() ? QStringLiteral("sans-serif") : font;
}

void PaintText(QPainter &painter, const TDrawing &drawing, const TEntity &entity,
               const TPictureFrame &frame) {
    const TPictureText text = PlaceText(entity);
    const double pixels = text.Height * EmPerCapHeight * frame.Scale;
    if (text.Runs.empty() || !(pixels > 0.5))
        return;
    QFont font(FontFamily(drawing, entity));
    font.setPixelSize(static_cast<int>(LayoutPixels));
    font.setStyleHint(QFont::SansSerif);
    QFontMetricsF metrics(font);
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
                 const TPictureFrame &frame) {
    switch (entity.Kind) {
    case TEntityKind::Text:
        PaintText(painter, drawing, entity, frame);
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
    for (const TEntity &entity : drawing.Entities())
        if (PixelBounds(entity, frame).intersects(visible))
            PaintEntity(painter, drawing, entity, frame);
}

} // namespace drawing
