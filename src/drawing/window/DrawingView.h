// TDrawingView shows a drawing's model space: fitted to the view until the user zooms (wheel)
// or pans (drag with the left or middle button), and repainted as the drawing grows.
#pragma once

#include "drawing/Drawing.h"
#include "drawing/render/PictureFrame.h"
#include "drawing/window/DrawingOverlay.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace drawing {

class TDrawingView : public QWidget {
    Q_OBJECT
public:
    explicit TDrawingView(std::shared_ptr<TDrawing> drawing, QWidget *parent = nullptr);
    ~TDrawingView() override;

    const std::shared_ptr<TDrawing> &Drawing() const { return FDrawing; }
    const TPictureFrame &Frame() const { return FFrame; }
    // True while the view follows the drawing's extents (no zoom or pan since the last fit).
    bool Fitted() const { return FFitted; }

    void FitToWindow();
    // Scales by `factor` about a point of the view, which stays over the same drawing point.
    void ZoomAt(QPointF pixel, double factor);
    void PanBy(QPointF pixels);

    // The whole drawing fitted into a picture of `size`, as exported (without the overlay), on
    // the background chosen.
    QImage Picture(QSize size) const;

    // Outlines drawn over the drawing while shown.
    void SetOverlay(TDrawingOverlay overlay);
    const TDrawingOverlay &Overlay() const { return FOverlay; }
    void ShowOverlay(bool shown);
    bool OverlayShown() const { return FOverlayShown; }

signals:
    // The drawing changed (an entity, layer or style was added or changed).
    void DrawingChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<TDrawing> FDrawing;
    std::size_t FObserver;
    TExtents FExtents; // grown as entities arrive
    TPictureFrame FFrame;
    bool FFitted = true;
    bool FRepaintPending = false;
    qint64 FLastPaintMs = 0;
    bool FPanning = false;
    QPointF FPanFrom;
    TDrawingOverlay FOverlay;
    bool FOverlayShown = false;

    void DrawingChange(TDrawingChange change, std::size_t index);
    void ScheduleRepaint();
    void PaintOverlay(QPainter &painter, const QRectF &visible) const;
};

} // namespace drawing
