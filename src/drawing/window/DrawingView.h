// TDrawingView shows a drawing's model space: fitted to the view until the user zooms (wheel)
// or pans (drag with the left or middle button), and repainted as the drawing grows. A zoom or
// pan shows at once, by scaling or moving the picture already painted, while the picture of the
// new view is painted on another thread (TPictureWorker) and takes its place when done.
#pragma once

#include "drawing/Drawing.h"
#include "drawing/render/BoxIndex.h"
#include "drawing/render/PictureFrame.h"
#include "drawing/window/DrawingOverlay.h"
#include "drawing/window/PictureWorker.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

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
    const TDrawingOverlay &Overlay() const { return *FOverlay; }
    void ShowOverlay(bool shown);
    bool OverlayShown() const { return FOverlayShown; }

    // The picture last painted for the view, which the view shows moved and scaled to its
    // present frame; true when it is of the present view and drawing (nothing is being painted
    // or waits to be).
    const TPicture &Shown() const { return FShown; }
    bool PictureDone() const;
    // The index of the entities' boxes.
    const TBoxIndex &Index() const { return FIndex; }

signals:
    // The drawing changed (an entity, layer or style was added or changed).
    void DrawingChanged();
    // A newly painted picture took the place of the one before.
    void PictureShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::shared_ptr<TDrawing> FDrawing;
    std::size_t FObserver;
    std::size_t FGuard;
    TExtents FExtents; // grown as entities arrive
    TBoxIndex FIndex;  // of each entity's painted extents, grown as entities arrive
    TPictureFrame FFrame;
    bool FFitted = true;
    bool FRepaintPending = false;
    double FLastPaintMs = 0;
    bool FPanning = false;
    QPointF FPanFrom;
    std::shared_ptr<const TDrawingOverlay> FOverlay;
    std::optional<TBoxIndex> FOverlayIndex; // made when the overlay is first shown
    bool FOverlayShown = false;
    std::uint64_t FRequested = 0; // the number of the latest picture asked for
    TPicture FShown;
    std::unique_ptr<TPictureWorker> FWorker;

    std::vector<TTextFont> FFonts; // of each style, as the extents and the index were measured

    std::vector<TTextFont> Fonts() const;
    // The extents and the index of every entity afresh.
    void Measure();
    void DrawingChange(TDrawingChange change, std::size_t index);
    // Entities `first` to the last were added or changed since the view last heard of them.
    void EntitiesChanged(std::size_t first);
    void ScheduleRepaint();
    TPictureView View() const;
    // Asks for the picture of the view as it is now; until it comes the last one stands in.
    void RequestPicture();
    void Finished(TPicture picture);
};

} // namespace drawing
