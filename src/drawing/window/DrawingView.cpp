#include "drawing/window/DrawingView.h"

#include "drawing/window/DrawingPainter.h"
#include "drawing/window/ViewChoices.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace drawing {

namespace {

// A run adds thousands of entities a second: the view repaints at most every so often meanwhile,
// and never spends more than about a quarter of the run's time painting.
constexpr qint64 MinRepaintDelayMs = 100;
constexpr qint64 MaxRepaintDelayMs = 5000;
constexpr qint64 PaintShareDivisor = 3;
// One wheel notch (120 units) zooms by this factor.
constexpr double ZoomPerNotch = 1.25;
// The overlay's outlines: two pixels wide, and never smaller than a few pixels across.
constexpr double OverlayPenWidth = 2;
constexpr double OverlayLeastPixels = 6;

} // namespace

TDrawingView::TDrawingView(std::shared_ptr<TDrawing> drawing, QWidget *parent)
    : QWidget(parent), FDrawing(std::move(drawing)), FExtents(DrawingExtents(*FDrawing)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    FObserver = FDrawing->AddObserver(
        [this](TDrawingChange change, std::size_t index) { DrawingChange(change, index); });
    FFrame = TPictureFrame::Fit(FExtents, width(), height());
    connect(&TViewChoices::Instance(), &TViewChoices::Changed, this, qOverload<>(&QWidget::update));
}

TDrawingView::~TDrawingView() {
    FDrawing->RemoveObserver(FObserver);
}

void TDrawingView::DrawingChange(TDrawingChange change, std::size_t index) {
    if (change == TDrawingChange::Visibility)
        return;
    if (change == TDrawingChange::EntityAdded || change == TDrawingChange::EntityChanged)
        FExtents.Add(EntityExtents(*FDrawing, FDrawing->Entities()[index]));
    emit DrawingChanged();
    ScheduleRepaint();
}

void TDrawingView::ScheduleRepaint() {
    if (FRepaintPending)
        return;
    FRepaintPending = true;
    const qint64 delay =
        std::clamp(FLastPaintMs * PaintShareDivisor, MinRepaintDelayMs, MaxRepaintDelayMs);
    QTimer::singleShot(static_cast<int>(delay), this, [this] {
        FRepaintPending = false;
        if (FFitted)
            FFrame = TPictureFrame::Fit(FExtents, width(), height());
        update();
    });
}

void TDrawingView::FitToWindow() {
    // Entities may have moved since they were added: measure afresh.
    FExtents = DrawingExtents(*FDrawing);
    FFrame = TPictureFrame::Fit(FExtents, width(), height());
    FFitted = true;
    update();
}

void TDrawingView::ZoomAt(QPointF pixel, double factor) {
    if (!(factor > 0))
        return;
    const double x = FFrame.DrawingX(pixel.x());
    const double y = FFrame.DrawingY(pixel.y());
    FFrame.Scale *= factor;
    // Keep (x, y) under the pixel: move the centre towards it by the part the zoom took away.
    FFrame.CenterX = x - (pixel.x() - FFrame.Width / 2) / FFrame.Scale;
    FFrame.CenterY = y + (pixel.y() - FFrame.Height / 2) / FFrame.Scale;
    FFitted = false;
    update();
}

void TDrawingView::PanBy(QPointF pixels) {
    FFrame.CenterX -= pixels.x() / FFrame.Scale;
    FFrame.CenterY += pixels.y() / FFrame.Scale;
    FFitted = false;
    update();
}

QImage TDrawingView::Picture(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintDrawing(painter, *FDrawing,
                 TPictureFrame::Fit(DrawingExtents(*FDrawing), size.width(), size.height()),
                 QRectF(QPointF(0, 0), size), TViewChoices::Instance().Background());
    return image;
}

void TDrawingView::paintEvent(QPaintEvent *event) {
    QElapsedTimer timer;
    timer.start();
    QPainter painter(this);
    PaintDrawing(painter, *FDrawing, FFrame, event->rect(), TViewChoices::Instance().Background());
    if (FOverlayShown)
        PaintOverlay(painter, event->rect());
    FLastPaintMs = timer.elapsed();
}

void TDrawingView::SetOverlay(TDrawingOverlay overlay) {
    FOverlay = std::move(overlay);
    update();
}

void TDrawingView::ShowOverlay(bool shown) {
    FOverlayShown = shown;
    update();
}

void TDrawingView::PaintOverlay(QPainter &painter, const QRectF &visible) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(FOverlay.Color, OverlayPenWidth));
    painter.setBrush(Qt::NoBrush);
    // Where an outline shrinks below a few pixels it is still marked, by a square of that size.
    const QRectF area =
        visible.adjusted(-OverlayPenWidth, -OverlayPenWidth, OverlayPenWidth, OverlayPenWidth);
    for (const std::vector<TPlanePoint> &outline : FOverlay.Outlines) {
        QPolygonF polygon;
        for (const TPlanePoint &p : outline)
            polygon << QPointF(FFrame.PixelX(p.X), FFrame.PixelY(p.Y));
        const QRectF bounds = polygon.boundingRect();
        if (!bounds.intersects(area) && !area.contains(bounds.center()))
            continue;
        if (bounds.width() < OverlayLeastPixels && bounds.height() < OverlayLeastPixels) {
            const double half = OverlayLeastPixels / 2;
            painter.drawRect(
                QRectF(bounds.center() - QPointF(half, half), QSizeF(2 * half, 2 * half)));
            continue;
        }
        painter.drawPolygon(polygon);
    }
}

void TDrawingView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (FFitted) {
        FFrame = TPictureFrame::Fit(FExtents, width(), height());
    } else {
        FFrame.Width = width();
        FFrame.Height = height();
    }
}

void TDrawingView::wheelEvent(QWheelEvent *event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        ZoomAt(event->position(), std::pow(ZoomPerNotch, notches));
    event->accept();
}

void TDrawingView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        FPanning = true;
        FPanFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void TDrawingView::mouseMoveEvent(QMouseEvent *event) {
    if (!FPanning)
        return;
    PanBy(event->position() - FPanFrom);
    FPanFrom = event->position();
}

void TDrawingView::mouseReleaseEvent(QMouseEvent *) {
    FPanning = false;
    unsetCursor();
}

// A double click of the middle button shows everything, as in CAD programs.
void TDrawingView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::MiddleButton)
        FitToWindow();
}

} // namespace drawing
